/*
 * Works on normalized copies, so a rectangle with a negative width or height is treated as the
 * same area with positive sides. The position clamps apply the minimum edge last, which lets it
 * win when the rectangle does not fit. A drag goes through selectionRect(), which clamps both
 * points, works out a size and leaves the final fit to move(); visiblePart() cuts a rectangle
 * where the others shift it.
 */
#include "Capture/CaptureSelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptureSelectionGeometry {

QRectF translatedToFit(const QRectF& rect, const QRectF& within)
{
    const QRectF r = rect.normalized();
    const QRectF b = within.normalized();
    // With bounds from 0 to 100, a width of 30 at 90 moves to min(90, 70) = 70. A width of 150
    // gives min(90, -50) = -50, which the outer max raises to 0.
    const double x = std::max(b.left(), std::min(r.left(), b.right() - r.width()));
    const double y = std::max(b.top(), std::min(r.top(), b.bottom() - r.height()));
    return {x, y, r.width(), r.height()};
}

QRectF move(const QRectF& rect, double dx, double dy, const QRectF& bounds)
{
    const QRectF r = rect.normalized();
    const QRectF b = bounds.normalized();
    // The cap comes after the floor of 1, so bounds narrower than 1 still contain the result.
    const double w = std::min(b.width(), std::max(r.width(), 1.0));
    const double h = std::min(b.height(), std::max(r.height(), 1.0));
    const double x = std::max(b.left(), std::min(r.left() + dx, b.right() - w));
    const double y = std::max(b.top(), std::min(r.top() + dy, b.bottom() - h));
    return {x, y, w, h};
}

std::optional<QRectF> visiblePart(const QRectF& rect, const QRectF& bounds)
{
    const QRectF visible = rect.normalized().intersected(bounds.normalized());
    // NaN fails both comparisons.
    if (!(visible.width() > 0) || !(visible.height() > 0))
        return std::nullopt;
    return visible;
}

QRectF selectionRect(const QPointF& from, const QPointF& to, const QRectF& bounds, std::optional<double> aspectRatio,
                   double minimumDimension)
{
    const QRectF b = bounds.normalized();
    const double sx = std::max(b.left(), std::min(from.x(), b.right()));
    const double sy = std::max(b.top(), std::min(from.y(), b.bottom()));
    const double ex = std::max(b.left(), std::min(to.x(), b.right()));
    const double ey = std::max(b.top(), std::min(to.y(), b.bottom()));
    const double m = minimumDimension;

    double x = 0, y = 0, w = 0, h = 0;
    // A zero, negative or NaN ratio counts as no ratio.
    if (!aspectRatio || !(*aspectRatio > 0)) {
        w = std::max(std::fabs(ex - sx), m);
        h = std::max(std::fabs(ey - sy), m);
        // A drag that does not go down (a click, too) grows the rectangle upwards from the press.
        x = sx <= ex ? sx : sx - w;
        y = sy < ey ? sy : sy - h;
    } else {
        const double r = *aspectRatio;
        const double dx = ex - sx;
        const double dy = ey - sy;
        const double aw = std::max(std::fabs(dx), m);
        const double ah = std::max(std::fabs(dy), m);
        // The longer side relative to the ratio leads, so the result covers the whole drag. At
        // ratio 2, a drag of 100 x 30 becomes 100 x 50, and one of 40 x 30 becomes 60 x 30.
        if (aw / ah > r) {
            w = aw;
            h = aw / r;
        } else {
            h = ah;
            w = ah * r;
        }
        x = dx >= 0 ? sx : sx - w;
        y = dy > 0 ? sy : sy - h;
    }
    // The minimum or the ratio may have pushed the rectangle past an edge; a shift of zero just
    // brings it back, so the press point need not stay a corner.
    return move(QRectF(x, y, w, h), 0, 0, b);
}

}  // namespace CaptureSelectionGeometry
