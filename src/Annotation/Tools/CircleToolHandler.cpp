/*
 * Builds an ellipse from the dragged rectangle and takes its fill state from the shared style,
 * overwriting any value set directly before.
 */
#include "Annotation/Tools/CircleToolHandler.h"

#include "Annotation/Shapes/CircleAnnotation.h"

void CircleToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    RectDragToolHandler::applyStyle(style);
    m_filled = style.filledTools.contains(toolType());
}

AnnotationPtr CircleToolHandler::createAnnotation() const
{
    return std::make_shared<CircleAnnotation>(currentRect(), color(), lineWidth(), m_filled);
}
