/*
 * Scans the list in its given order and returns a copy of the first window that passes every
 * filter, so that order settles overlaps.
 */
#include "Capture/Overlay/CaptureWindowHitTest.h"

#include "Utilities/RectRules.h"

namespace CaptureWindowHitTest {

std::optional<ContentWindow> windowAt(const QPointF& point, const std::vector<ContentWindow>& windows, qint64 ownProcessID)
{
    for (const ContentWindow& window : windows) {
        if (!window.onScreen || !window.ordinaryLayer || window.frame.isEmpty())
            continue;
        // A process ID of 0 turns this filter off.
        if (ownProcessID != 0 && window.pid == ownProcessID)
            continue;
        if (containsHalfOpen(window.frame, point))
            return window;
    }
    return std::nullopt;
}

}  // namespace CaptureWindowHitTest
