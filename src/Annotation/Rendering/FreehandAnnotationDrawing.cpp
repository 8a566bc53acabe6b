#include "Annotation/Shapes/FreehandAnnotation.h"

#include <QPainter>
#include <QPainterPath>

// One polyline through every point, no smoothing, with round caps and joins.
void FreehandAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const QList<QPointF>& stroke = points();
    if (stroke.size() < 2)
        return;
    QPainterPath path(QPointF(stroke.first().x(), stroke.first().y()));
    for (qsizetype i = 1; i < stroke.size(); ++i)
        path.lineTo(stroke[i].x(), stroke[i].y());
    painter.strokePath(path, QPen(color().toQColor(), lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
