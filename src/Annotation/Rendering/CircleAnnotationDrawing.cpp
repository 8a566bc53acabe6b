/*
 * Paints the ellipse inscribed in the rect, either as a plain fill without an outline or as a
 * stroke centred on its edge.
 */
#include "Annotation/Shapes/CircleAnnotation.h"

#include <QPainter>
#include <QPainterPath>

void CircleAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    QPainterPath ellipse;
    ellipse.addEllipse(rect().normalized());
    if (filled())
        painter.fillPath(ellipse, color().toQColor());
    else
        painter.strokePath(ellipse, QPen(color().toQColor(), lineWidth()));
}
