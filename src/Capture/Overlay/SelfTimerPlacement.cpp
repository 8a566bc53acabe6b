/*
 * Places the countdown panel from normalized rectangles and bounds the count it shows.
 */
#include "Capture/Overlay/SelfTimerPlacement.h"

#include "Utilities/RectRules.h"

#include <algorithm>

namespace SelfTimerPlacement {

QRectF panelFrame(const QRectF& selection, const QRectF& visibleFrame)
{
    const QRectF s = selection.normalized();
    const QRectF v = visibleFrame.normalized();
    // The left margin is applied last, so it wins when the frame is too narrow for both.
    const double x = std::max(v.left() + 16, std::min(s.center().x() - panelWidth / 2, v.right() - panelWidth - 16));
    double y = s.top() - 18 - panelHeight;
    // With the frame's top at 0, a selection top of 100 gives y = 0, under 16, so the panel goes
    // below.
    if (y < v.top() + 16)
        y = std::min(v.bottom() - 16 - panelHeight, s.bottom() + 18);
    return outwardIntegral(QRectF(x, y, panelWidth, panelHeight));
}

int clampedSeconds(int seconds)
{
    return std::clamp(seconds, 1, 60);
}

}  // namespace SelfTimerPlacement
