#include "Capture/Overlay/SelfTimerPlacement.h"

#include <algorithm>

namespace SelfTimerPlacement {

Rect panelFrame(const Rect& selection, const Rect& visibleFrame)
{
    const Rect s = selection.standardized();
    const Rect v = visibleFrame.standardized();
    const double x = std::max(v.minX() + 16, std::min(s.midX() - panelWidth / 2, v.maxX() - panelWidth - 16));
    double y = s.maxY() + 18;
    if (y + panelHeight > v.maxY() - 16)
        y = std::max(v.minY() + 16, s.minY() - panelHeight - 18);
    return Rect(x, y, panelWidth, panelHeight).integral();
}

int clampedSeconds(int seconds)
{
    return std::clamp(seconds, 1, 60);
}

}  // namespace SelfTimerPlacement
