#include "Capture/Recording/RecordingPanelPlacement.h"

#include <algorithm>

namespace RecordingPanelPlacement {

Rect panelFrame(const Rect& selection, const Rect& visibleFrame, Size panelSize, double padding, double anchorHeight)
{
    const double width = panelSize.width;
    const double height = panelSize.height;
    const Rect& v = visibleFrame;
    const double x = std::max(v.minX() + padding, std::min(selection.midX() - width / 2, v.maxX() - width - padding));
    // The panel's bottom edge sits anchorHeight + p under the selection when that stays p inside V.
    double y = v.maxY() - padding - height;
    const double below = selection.maxY() + anchorHeight + padding - height;
    if (below + height <= v.maxY() - padding)
        y = below;
    else if (v.minY() + padding <= selection.minY() - padding - height)
        y = selection.minY() - padding - height;
    return Rect(x, y, width, height).integral();
}

Rect panelFrameAvoiding(const Rect& selection, const Rect& keepClear, const Rect& visibleFrame, Size panelSize,
                        double padding, double anchorHeight)
{
    const Rect plain = panelFrame(selection, visibleFrame, panelSize, padding, anchorHeight);
    if (!plain.intersects(keepClear))
        return plain;
    const Rect& v = visibleFrame;
    const double y = std::max(v.maxY() - padding - panelSize.height, v.minY());
    const Rect right = Rect(keepClear.maxX() + padding, y, panelSize.width, panelSize.height).integral();
    if (right.maxX() <= v.maxX() && !right.intersects(keepClear))
        return right;
    const Rect left = Rect(keepClear.minX() - padding - panelSize.width, y, panelSize.width, panelSize.height).integral();
    if (left.minX() >= v.minX() && !left.intersects(keepClear))
        return left;
    return plain;
}

}  // namespace RecordingPanelPlacement
