/*
 * Turns the dragged rect into a redaction box with the held effect and radius.
 */
#include "Annotation/Tools/PixelateToolHandler.h"

#include "Annotation/Shapes/PixelateAnnotation.h"

void PixelateToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    RectDragToolHandler::applyStyle(style);
    // Applying a style replaces values set earlier through setEffect and setRadius.
    m_effect = style.mosaicEffect;
    m_radius = style.metrics.mosaicRadius;
}

AnnotationPtr PixelateToolHandler::createAnnotation() const
{
    return std::make_shared<PixelateAnnotation>(currentRect(), m_effect, m_radius);
}
