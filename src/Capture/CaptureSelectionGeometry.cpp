#include "Capture/CaptureSelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptureSelectionGeometry {

Rect translatedToFit(const Rect& rect, const Rect& within)
{
    const Rect r = rect.standardized();
    const Rect b = within.standardized();
    const double x = std::max(b.minX(), std::min(r.minX(), b.maxX() - r.width()));
    const double y = std::max(b.minY(), std::min(r.minY(), b.maxY() - r.height()));
    return {x, y, r.width(), r.height()};
}

Rect move(const Rect& rect, double dx, double dy, const Rect& bounds)
{
    const Rect r = rect.standardized();
    const Rect b = bounds.standardized();
    const double w = std::min(b.width(), std::max(r.width(), 1.0));
    const double h = std::min(b.height(), std::max(r.height(), 1.0));
    const double x = std::max(b.minX(), std::min(r.minX() + dx, b.maxX() - w));
    const double y = std::max(b.minY(), std::min(r.minY() + dy, b.maxY() - h));
    return {x, y, w, h};
}

Rect selectionRect(const Point& from, const Point& to, const Rect& bounds, std::optional<double> aspectRatio,
                   double minimumDimension)
{
    const Rect b = bounds.standardized();
    const double sx = std::max(b.minX(), std::min(from.x, b.maxX()));
    const double sy = std::max(b.minY(), std::min(from.y, b.maxY()));
    const double ex = std::max(b.minX(), std::min(to.x, b.maxX()));
    const double ey = std::max(b.minY(), std::min(to.y, b.maxY()));
    const double m = minimumDimension;

    double x = 0, y = 0, w = 0, h = 0;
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
    return move(Rect(x, y, w, h), 0, 0, b);
}

}  // namespace CaptureSelectionGeometry
