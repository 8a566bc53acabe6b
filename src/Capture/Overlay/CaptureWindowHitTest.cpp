#include "Capture/Overlay/CaptureWindowHitTest.h"

namespace CaptureWindowHitTest {

std::optional<ContentWindow> windowAt(const Point& point, const std::vector<ContentWindow>& windows, qint64 ownProcessID)
{
    for (const ContentWindow& window : windows) {
        if (!window.onScreen || !window.ordinaryLayer || window.frame.isEmpty())
            continue;
        if (ownProcessID != 0 && window.pid == ownProcessID)
            continue;
        if (window.frame.contains(point))
            return window;
    }
    return std::nullopt;
}

}  // namespace CaptureWindowHitTest
