/*
 * Settles the strip's height on screen first, trying the places in order of preference, then its
 * horizontal position independently of that choice.
 */
#include "Capture/Overlay/CaptureSelectionToolbarPlacement.h"

#include <algorithm>

namespace CaptureSelectionToolbarPlacement {

QRectF controlStripFrame(const QRectF& selection, const QSizeF& size, const QRectF& bounds)
{
    const QRectF s = selection.normalized();
    const double w = size.width();
    const double h = size.height();
    const double below = s.bottom() + 14;
    double y;
    if (below + h <= bounds.height() - 16) {
        y = below;
    } else if (const double above = s.top() - 14 - h; above >= 16) {
        y = above;
    } else {
        // A selection filling 1000 x 800 bounds with a strip 68 high gives below = 814 and above =
        // -82, so y becomes 716.
        y = std::min(std::max(below, 16.0), bounds.height() - h - 16);
    }
    const double x = std::max(std::min(s.center().x() - w / 2, bounds.width() - w - 16), 16.0);
    return {x, y, w, h};
}

}  // namespace CaptureSelectionToolbarPlacement
