/*
 * Fits pin frames and sizes by plain arithmetic, keeping no state between calls. A stored frame
 * goes to the screen with its display id, or is centred on a fallback, and both ways end in the
 * same clamp. The rest bounds a queue and derives opening and smallest sizes from image pixels.
 */
#include "History/PinPlacement.h"

#include <algorithm>

namespace PinPlacement {

QRectF clamp(const QRectF& frame, const QRectF& visible)
{
    const double width = std::min(visible.width(), frame.width());
    const double height = std::min(visible.height(), frame.height());
    // The outer minimum keeps the right edge inside: on a screen 0 to 1000, a 300 wide frame at
    // 900 moves to 700.
    const double x = std::min(std::max(visible.left(), visible.right() - width), std::max(frame.left(), visible.left()));
    const double y = std::min(std::max(visible.top(), visible.bottom() - height), std::max(frame.top(), visible.top()));
    return {x, y, width, height};
}

Bounded appendBounded(QList<StoredPin> queue, const StoredPin& pin, int cap)
{
    queue.append(pin);
    Bounded result;
    // A cap of zero or less evicts the whole queue, the new pin included.
    const qsizetype surplus = queue.size() - std::max(cap, 0);
    if (surplus > 0) {
        result.evicted = queue.mid(0, surplus);
        queue.remove(0, surplus);
    }
    result.queue = std::move(queue);
    return result;
}

QRectF placeStoredFrame(const QRectF& stored, quint32 screenID, const std::vector<Screen>& screens, const QRectF& fallback)
{
    for (const Screen& screen : screens) {
        if (screen.displayID && *screen.displayID == screenID)
            return clamp(stored, screen.visibleFrame);
    }
    const double width = std::min(fallback.width(), stored.width());
    const double height = std::min(fallback.height(), stored.height());
    const QRectF centred {fallback.center().x() - width / 2, fallback.center().y() - height / 2, width, height};
    return clamp(centred, fallback);
}

QSizeF initialWindowSize(const QSizeF& imagePixels, const QSizeF& available)
{
    const double w = imagePixels.width();
    const double h = imagePixels.height();
    const double maxWidth = 0.62 * available.width();
    const double maxHeight = 0.62 * available.height();
    // A side of at most one pixel is not divided by: its ratio is the limit itself.
    const double widthRatio = w <= 1 ? maxWidth : maxWidth / w;
    const double heightRatio = h <= 1 ? maxHeight : maxHeight / h;
    const double s = std::min(widthRatio, heightRatio);
    // The floors apply to each axis alone, so a 100 x 50 image opens at 160 x 90.
    if (s > 1)
        return {w < 160 ? 160 : w, std::max(h, 90.0)};
    return {std::max(s * w, 160.0), std::max(s * h, 90.0)};
}

QSizeF minimumContentSize(const QSizeF& imagePixels)
{
    // 400 x 200 gives k = 0.6, so 240 x 120; the floor of 1 avoids dividing by zero.
    const double k = 120.0 / std::max(std::min(imagePixels.width(), imagePixels.height()), 1.0);
    return {imagePixels.width() * k, imagePixels.height() * k};
}

}  // namespace PinPlacement
