/*
 * Computes crop rectangles from drags, offsets and centres, and turns the result into source
 * pixels. The functions keep no state, so a caller can pass the rect from the start of a drag with
 * the total offset at every step. The y axis points down, so "top" is the smaller y. Clamps are
 * nested on purpose: the outer one wins when two limits conflict.
 */
#include "Annotation/Crop/AnnotationCropGeometry.h"

#include <algorithm>
#include <cmath>

namespace AnnotationCropGeometry {

namespace {

using Handle = AnnotationResizeHandle;

// A corner handle satisfies one horizontal and one vertical test, so a corner drag adjusts both
// axes, while a side handle adjusts one.
bool movesLeft(Handle h) { return h == Handle::left || h == Handle::topLeft || h == Handle::bottomLeft; }
bool movesRight(Handle h) { return h == Handle::right || h == Handle::topRight || h == Handle::bottomRight; }
bool movesTop(Handle h) { return h == Handle::top || h == Handle::topLeft || h == Handle::topRight; }
bool movesBottom(Handle h) { return h == Handle::bottom || h == Handle::bottomLeft || h == Handle::bottomRight; }

}  // namespace

QRectF resized(const QRectF& rect, AnnotationResizeHandle handle, double dx, double dy, std::optional<double> ratio, const QRectF& bounds)
{
    const QRectF& r = rect;
    const QRectF& b = bounds;
    double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    // The bounds are applied first and the minimum side last, so the minimum wins. With left 10,
    // right 110 and dx 200, the left edge stops at 90 and leaves a width of 20.
    if (movesLeft(handle))
        minX = std::min(std::max(r.left() + dx, b.left()), r.right() - minimumSide);
    if (movesRight(handle))
        maxX = std::max(std::min(r.right() + dx, b.right()), minX + minimumSide);
    if (movesTop(handle))
        minY = std::min(std::max(r.top() + dy, b.top()), r.bottom() - minimumSide);
    if (movesBottom(handle))
        maxY = std::max(std::min(r.bottom() + dy, b.bottom()), minY + minimumSide);
    double width = maxX - minX;
    double height = maxY - minY;
    // The negated comparison also turns away NaN, and a zero ratio must not reach the divisions
    // below.
    if (!ratio || !(*ratio > 0))
        return {minX, minY, width, height};
    const double q = *ratio;

    // A side handle sets one dimension; the other follows from the ratio and spreads evenly about
    // the old centre line.
    if (handle == Handle::left || handle == Handle::right) {
        height = width / q;
        // Growth about the centre can reach only as far as the nearer bound, twice over. With
        // bounds 0 to 100 and the centre at 30, the height is limited to 60, and the width is then
        // recomputed from it.
        const double limit = 2 * std::min(r.center().y() - b.top(), b.bottom() - r.center().y());
        if (height > limit) {
            height = limit;
            width = height * q;
        }
        const double x = handle == Handle::left ? maxX - width : minX;
        return {x, r.center().y() - height / 2, width, height};
    }
    if (handle == Handle::top || handle == Handle::bottom) {
        width = height * q;
        const double limit = 2 * std::min(r.center().x() - b.left(), b.right() - r.center().x());
        if (width > limit) {
            width = limit;
            height = width / q;
        }
        const double y = handle == Handle::top ? maxY - height : minY;
        return {r.center().x() - width / 2, y, width, height};
    }

    // The axis asking for the larger shape leads. With ratio 2, a 100 × 80 drag becomes 160 × 80.
    double candidateWidth = std::max(width, height * q);
    double candidateHeight = candidateWidth / q;
    const bool right = movesRight(handle);
    const bool down = movesBottom(handle);
    const double availableWidth = right ? b.right() - minX : r.right() - b.left();
    const double availableHeight = down ? b.bottom() - minY : maxY - b.top();
    // One factor shrinks both sides, so the ratio survives the bounds. With 120 available for a
    // width of 160, the factor is 0.75 and the result 120 × 60. The 1.0 keeps it from enlarging.
    const double scale = std::min({1.0, availableWidth / candidateWidth, availableHeight / candidateHeight});
    candidateWidth *= scale;
    candidateHeight *= scale;
    // The corner opposite the handle stays put.
    const double x = right ? minX : r.right() - candidateWidth;
    const double y = down ? minY : r.bottom() - candidateHeight;
    return {x, y, candidateWidth, candidateHeight};
}

QRectF moved(const QRectF& rect, const QPointF& offset, const QRectF& bounds)
{
    // For a rect wider than the bounds, the inner max falls back to the left bound, so x is pinned
    // there.
    const double x = std::min(std::max(bounds.right() - rect.width(), bounds.left()), std::max(rect.left() + offset.x(), bounds.left()));
    // The nesting is mirrored here: a rect that is too tall lines up with the bottom bound and
    // sticks out at the top.
    const double y = std::max(std::min(bounds.top(), bounds.bottom() - rect.height()), std::min(rect.top() + offset.y(), bounds.bottom() - rect.height()));
    return {x, y, rect.width(), rect.height()};
}

QRectF placed(const QSizeF& size, const QPointF& center, const QRectF& bounds)
{
    // The centre is turned into a top-left corner, then clamped in the same way as in moved().
    const double x = std::min(std::max(bounds.right() - size.width(), bounds.left()), std::max(center.x() - size.width() / 2, bounds.left()));
    const double y = std::max(std::min(bounds.top(), bounds.bottom() - size.height()), std::min(center.y() - size.height() / 2, bounds.bottom() - size.height()));
    return {x, y, size.width(), size.height()};
}

QRectF pixelRect(const QRectF& cropRect, const QRectF& imageRect, double pixelsPerPoint)
{
    const double s = pixelsPerPoint;
    const double imageWidth = std::round(s * imageRect.width());
    const double imageHeight = std::round(s * imageRect.height());
    // std::clamp needs its upper limit to be no less than the lower one, so a negative limit is
    // raised to 0.
    const auto clampTo = [](double value, double limit) { return std::clamp(value, 0.0, std::max(limit, 0.0)); };
    // Edges are rounded, not the size. At scale 2, edges 10.3 and 20.4 become 21 and 41, giving a
    // width of 20.
    const double left = clampTo(std::round(s * (cropRect.left() - imageRect.left())), imageWidth);
    const double right = clampTo(std::round(s * (cropRect.right() - imageRect.left())), imageWidth);
    const double top = clampTo(std::round(s * (cropRect.top() - imageRect.top())), imageHeight);
    const double bottom = clampTo(std::round(s * (cropRect.bottom() - imageRect.top())), imageHeight);
    // An image without pixels still gives a rect at 0 rather than at -1.
    const double x = std::max(0.0, std::min(left, imageWidth - 1));
    const double y = std::max(0.0, std::min(top, imageHeight - 1));
    // A crop wholly beyond the right edge of a 100-pixel image has both edges at 100; x was pulled
    // back to 99, so the forced width of 1 still lies inside.
    return {x, y, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

}  // namespace AnnotationCropGeometry
