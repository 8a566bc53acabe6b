/*
 * Converts screens to monitor entries in the same order, flagging the first as primary: the list
 * is still empty when it is added.
 */
#include "Capture/ScreenChoice.h"

namespace ScreenChoice {

std::vector<MonitorChoice::Monitor> framesOf(const std::vector<Screen>& screens)
{
    std::vector<MonitorChoice::Monitor> monitors;
    monitors.reserve(screens.size());
    for (const Screen& screen : screens) {
        const QRectF f = screen.frame;
        monitors.push_back({f.x(), f.y(), f.width(), f.height(), monitors.empty()});
    }
    return monitors;
}

}  // namespace ScreenChoice
