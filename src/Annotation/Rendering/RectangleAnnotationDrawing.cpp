#include "Annotation/Shapes/RectangleAnnotation.h"

#include <QPainter>
#include <QPainterPath>

// A stroke centred on the edges with mitred corners (the join a fresh graphics state has), or a fill.
void RectangleAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const QRectF r = rect().normalized();
    if (filled()) {
        painter.fillRect(r.normalized(), color().toQColor());
        return;
    }
    QPen pen(color().toQColor(), lineWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    QPainterPath outline;
    outline.addRect(r.normalized());
    painter.strokePath(outline, pen);
}
