/*
 * Computes and strokes a preset's proportion outline. paint() gets its size from outlineSize() and
 * repeats the same validity test to choose the pen, so both tests must agree or a dashed line
 * could appear around a real ratio.
 */
#include "UI/Editor/AnnotationCropRatioGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace AnnotationCropRatioGlyph {

QSizeF outlineSize(std::optional<double> ratio, const QSizeF& box)
{
    if (!ratio || !(*ratio > 0) || !std::isfinite(*ratio))
        return QSizeF(14, 14);
    const double height = box.width() / *ratio;
    // In an 18 × 14 box, 16:9 needs a height of 10.125 and keeps the full width, while 9:16 would
    // need 32 and becomes 7.875 × 14.
    QSizeF size = box.height() < height ? QSizeF(box.height() * *ratio, box.height()) : QSizeF(box.width(), height);
    size.setWidth(std::max(size.width(), 4.0));
    size.setHeight(std::max(size.height(), 4.0));
    return size;
}

void paint(QPainter& painter, const QRectF& box, std::optional<double> ratio, const QColor& color)
{
    const bool hasRatio = ratio && *ratio > 0 && std::isfinite(*ratio);
    const QSizeF size = outlineSize(ratio, box.size());
    const double lineWidth = hasRatio ? 1.2 : 1;
    // Stroked along the inside of the outline's edge.
    const QRectF outline(box.center().x() - size.width() / 2 + lineWidth / 2,
                         box.center().y() - size.height() / 2 + lineWidth / 2, size.width() - lineWidth,
                         size.height() - lineWidth);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!hasRatio)
        pen.setDashPattern({2 / lineWidth, 1.5 / lineWidth});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The path runs half a line inside the edge, so its radius shrinks by as much to keep the
    // outer corner at 2.
    const double radius = std::max(0.0, 2 - lineWidth / 2);
    painter.drawRoundedRect(outline, radius, radius);
    painter.restore();
}

}  // namespace AnnotationCropRatioGlyph
