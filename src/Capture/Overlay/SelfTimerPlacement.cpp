#include "Capture/Overlay/SelfTimerPlacement.h"

#include <algorithm>

namespace SelfTimerPlacement {

Rect panelFrame(const Rect& selection, const Rect& visibleFrame)
{
    const Rect s = selection.standardized();
    const Rect v = visibleFrame.standardized();
    const double x = std::max(v.minX() + 16, std::min(s.midX() - panelWidth / 2, v.maxX() - panelWidth - 16));
    double y = s.minY() - 18 - panelHeight;
    if (y < v.minY() + 16)
        y = std::min(v.maxY() - 16 - panelHeight, s.maxY() + 18);
    return Rect(x, y, panelWidth, panelHeight).integral();
}

int clampedSeconds(int seconds)
{
    return std::clamp(seconds, 1, 60);
}

}  // namespace SelfTimerPlacement
