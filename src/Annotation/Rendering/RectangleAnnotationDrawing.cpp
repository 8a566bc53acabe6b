#include "Annotation/Shapes/RectangleAnnotation.h"

#include <QPainter>
#include <QPainterPath>

// A stroke centred on the edges with mitred corners (the join a fresh graphics state has), or a fill.
void RectangleAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const Rect r = rect().standardized();
    if (filled()) {
        painter.fillRect(r.toQRectF(), color().toQColor());
        return;
    }
    QPen pen(color().toQColor(), lineWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    QPainterPath outline;
    outline.addRect(r.toQRectF());
    painter.strokePath(outline, pen);
}
