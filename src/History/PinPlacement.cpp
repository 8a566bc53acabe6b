#include "History/PinPlacement.h"

#include <algorithm>

namespace PinPlacement {

Rect clamp(const Rect& frame, const Rect& visible)
{
    const double width = std::min(visible.width(), frame.width());
    const double height = std::min(visible.height(), frame.height());
    const double x = std::min(std::max(visible.minX(), visible.maxX() - width), std::max(frame.minX(), visible.minX()));
    const double y = std::min(std::max(visible.minY(), visible.maxY() - height), std::max(frame.minY(), visible.minY()));
    return {x, y, width, height};
}

Bounded appendBounded(QList<StoredPin> queue, const StoredPin& pin, int cap)
{
    queue.append(pin);
    Bounded result;
    const qsizetype surplus = queue.size() - std::max(cap, 0);
    if (surplus > 0) {
        result.evicted = queue.mid(0, surplus);
        queue.remove(0, surplus);
    }
    result.queue = std::move(queue);
    return result;
}

Rect placeStoredFrame(const Rect& stored, quint32 screenID, const std::vector<Screen>& screens, const Rect& fallback)
{
    for (const Screen& screen : screens) {
        if (screen.displayID && *screen.displayID == screenID)
            return clamp(stored, screen.visibleFrame);
    }
    const double width = std::min(fallback.width(), stored.width());
    const double height = std::min(fallback.height(), stored.height());
    const Rect centred {fallback.midX() - width / 2, fallback.midY() - height / 2, width, height};
    return clamp(centred, fallback);
}

Size initialWindowSize(const Size& imagePixels, const Size& available)
{
    const double w = imagePixels.width;
    const double h = imagePixels.height;
    const double maxWidth = 0.62 * available.width;
    const double maxHeight = 0.62 * available.height;
    // A side of at most one pixel is not divided by: its ratio is the limit itself.
    const double widthRatio = w <= 1 ? maxWidth : maxWidth / w;
    const double heightRatio = h <= 1 ? maxHeight : maxHeight / h;
    const double s = std::min(widthRatio, heightRatio);
    if (s > 1)
        return {w < 160 ? 160 : w, std::max(h, 90.0)};
    return {std::max(s * w, 160.0), std::max(s * h, 90.0)};
}

Size minimumContentSize(const Size& imagePixels)
{
    const double k = 120.0 / std::max(std::min(imagePixels.width, imagePixels.height), 1.0);
    return {imagePixels.width * k, imagePixels.height * k};
}

}  // namespace PinPlacement
