#include "Capture/Overlay/CaptureSelectionToolbarPlacement.h"

#include <algorithm>

namespace CaptureSelectionToolbarPlacement {

Rect controlStripFrame(const Rect& selection, const Size& size, const Rect& bounds)
{
    const Rect s = selection.standardized();
    const double w = size.width;
    const double h = size.height;
    const double below = s.maxY() + 14;
    double y;
    if (below + h <= bounds.height() - 16) {
        y = below;
    } else if (const double above = s.minY() - 14 - h; above >= 16) {
        y = above;
    } else {
        y = std::min(std::max(below, 16.0), bounds.height() - h - 16);
    }
    const double x = std::max(std::min(s.midX() - w / 2, bounds.width() - w - 16), 16.0);
    return {x, y, w, h};
}

}  // namespace CaptureSelectionToolbarPlacement
