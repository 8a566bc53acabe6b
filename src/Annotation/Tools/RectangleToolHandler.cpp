/*
 * Makes a rectangle from the dragged rect and the held style.
 */
#include "Annotation/Tools/RectangleToolHandler.h"

#include "Annotation/Shapes/RectangleAnnotation.h"

void RectangleToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    RectDragToolHandler::applyStyle(style);
    // A style that does not list this tool turns filling off.
    m_filled = style.filledTools.contains(toolType());
}

AnnotationPtr RectangleToolHandler::createAnnotation() const
{
    return std::make_shared<RectangleAnnotation>(currentRect(), color(), lineWidth(), m_filled);
}
