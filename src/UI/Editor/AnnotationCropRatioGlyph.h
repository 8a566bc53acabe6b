#pragma once

#include <QSizeF>

#include <optional>

class QColor;
class QPainter;
class QRectF;

// The small rounded outline that shows a crop preset's proportions, centred in a fixed box (18 × 14 in the
// preset buttons): solid 1.2-point line for a ratio, a 14 × 14 dashed square (2 on, 1.5 off) without one.
namespace AnnotationCropRatioGlyph {
// The outline's size for a width-over-height ratio (none, or not above 0: 14 × 14): the largest of that ratio
// in the box, no side below 4.
QSizeF outlineSize(std::optional<double> ratio, const QSizeF& box);
void paint(QPainter& painter, const QRectF& box, std::optional<double> ratio, const QColor& color);
}  // namespace AnnotationCropRatioGlyph
