#include "Annotation/Shapes/HighlighterAnnotation.h"

#include <QPainter>

// Always at alpha 0.35, blended over what lies below.
void HighlighterAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect().normalized(), color().withAlpha(0.35).toQColor());
}
