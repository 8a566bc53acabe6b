#include "Annotation/Shapes/ArrowAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"

#include <QPainter>
#include <QPainterPath>

// A round-capped shaft that stops a head's length short of the tip, and a filled head; the head is never stroked.
void ArrowAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const auto head = AnnotationGeometry::arrowGeometry(startPoint(), endPoint());
    if (!head)
        return;
    const QColor shade = color().toQColor();
    painter.setPen(QPen(shade, lineWidth(), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(startPoint().x(), startPoint().y()), QPointF(head->shaftEnd.x(), head->shaftEnd.y()));
    QPainterPath triangle;
    triangle.setFillRule(Qt::WindingFill);
    triangle.moveTo(endPoint().x(), endPoint().y());
    triangle.lineTo(head->leftWing.x(), head->leftWing.y());
    triangle.lineTo(head->rightWing.x(), head->rightWing.y());
    triangle.closeSubpath();
    painter.fillPath(triangle, shade);
}
