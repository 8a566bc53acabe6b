/*
 * Finds a place for a window by trying a handful of candidates for each screen and keeping the
 * valid one nearest to where the window is now. A candidate is valid when it lies wholly on the
 * screen and clear of every kept rectangle.
 */
#include "Capture/Recording/RecordedAreaClearance.h"

#include <QPoint>

#include <algorithm>
#include <limits>

namespace RecordedAreaClearance {

std::optional<QRect> frameOutside(const QRect& frame, const QList<QRect>& keepClear, const QList<QRect>& screens,
                                  int gap)
{
    const auto clear = [&](const QRect& placed) {
        return std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect& kept) {
            return placed.intersects(kept.adjusted(-gap, -gap, gap, gap));
        });
    };
    if (clear(frame))
        return frame;
    std::optional<QRect> best;
    int bestDistance = std::numeric_limits<int>::max();
    const auto consider = [&](const QRect& screen, QPoint place) {
        const QRect moved(place, frame.size());
        if (!screen.contains(moved) || !clear(moved))
            return;
        // Horizontal plus vertical travel; on a tie the candidate tried first stays.
        const int distance = (place - frame.topLeft()).manhattanLength();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = moved;
        }
    };
    for (const QRect& screen : screens) {
        // Besides skipping hopeless screens, this keeps the bounds of the clamps below in order,
        // as std::clamp requires.
        if (frame.width() > screen.width() || frame.height() > screen.height())
            continue;
        // QRect's right() is left + width - 1, hence the + 1: on a screen 1920 wide from 0, a
        // frame 400 wide goes no further than x = 1520.
        const auto withinX = [&](int x) { return std::clamp(x, screen.left(), screen.right() + 1 - frame.width()); };
        const auto withinY = [&](int y) { return std::clamp(y, screen.top(), screen.bottom() + 1 - frame.height()); };
        const QPoint middle = screen.center() - QPoint(frame.width() / 2, frame.height() / 2);
        consider(screen, {withinX(middle.x()), withinY(middle.y())});
        for (const QRect& kept : keepClear) {
            consider(screen, {kept.right() + 1 + gap, withinY(frame.top())});
            consider(screen, {kept.left() - gap - frame.width(), withinY(frame.top())});
            consider(screen, {withinX(frame.left()), kept.bottom() + 1 + gap});
            consider(screen, {withinX(frame.left()), kept.top() - gap - frame.height()});
        }
    }
    return best;
}

}  // namespace RecordedAreaClearance
