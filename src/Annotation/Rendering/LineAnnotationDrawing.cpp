/*
 * Strokes a round-capped segment between the two end points, and paints nothing when they are
 * 0.001 points apart or closer.
 */
#include "Annotation/Shapes/LineAnnotation.h"

#include <QPainter>

void LineAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    if (QLineF(startPoint(), endPoint()).length() <= 0.001)
        return;
    painter.setPen(QPen(color().toQColor(), lineWidth(), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(startPoint().x(), startPoint().y()), QPointF(endPoint().x(), endPoint().y()));
}
