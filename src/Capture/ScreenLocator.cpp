/*
 * Finds the screen for a global point in two stages. The rule in MonitorChoice is asked first;
 * when it chooses nothing, or its choice is not in the list, the frames decide, first by
 * containment and then by distance. The frame searches work on plain rectangles and return an
 * index, which screenContaining turns back into a Screen of the same list.
 */
#include "Capture/ScreenLocator.h"

#include "Capture/ScreenChoice.h"
#include "Capture/Screens.h"

#include <algorithm>
#include <limits>

namespace ScreenLocator {

std::optional<Screen> screenContaining(const QPointF& point, const Screens& screens)
{
    return screenContaining(point, screens.all());
}

std::optional<Screen> screenContaining(const QPointF& point, const std::vector<Screen>& screens)
{
    if (screens.empty())
        return std::nullopt;
    if (auto found = authoritativeScreen(point, screens, screens))
        return found;
    // The frames keep the order of the screens, so an index into one list is valid for the other.
    std::vector<QRectF> frames;
    for (const Screen& screen : screens)
        frames.push_back(screen.frame);
    if (const auto index = indexOfScreenContainingOrNearest(point, frames))
        return screens[*index];
    return std::nullopt;
}

std::optional<Screen> authoritativeScreen(const QPointF& point, const std::vector<Screen>& displays,
                                          const std::vector<Screen>& among)
{
    // Monitor i must stand for display i: the loop zeroes sizes by that index, and the chosen
    // index is used on displays.
    std::vector<MonitorChoice::Monitor> monitors = ScreenChoice::framesOf(displays);
    // A display the platform cannot name cannot be looked up among the others: it holds no point.
    for (size_t i = 0; i < displays.size(); ++i) {
        if (!displays[i].displayID)
            monitors[i].width = monitors[i].height = 0;
    }
    const MonitorChoice::Choice choice = MonitorChoice::choose(monitors, MonitorChoice::AtPoint{point.x(), point.y()});
    const auto* chosen = std::get_if<MonitorChoice::Chosen>(&choice);
    if (!chosen)
        return std::nullopt;
    for (const Screen& screen : among) {
        if (screen.displayID == displays[chosen->index].displayID)
            return screen;
    }
    return std::nullopt;
}

std::optional<size_t> indexOfScreenContaining(const QPointF& point, const std::vector<QRectF>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const QRectF frame = frames[i].normalized();
        // On an edge shared by two frames both match and the earlier one wins: with 0 to 100 and
        // 100 to 200, x = 100 gives index 0.
        if (frame.left() <= point.x() && point.x() <= frame.right() && frame.top() <= point.y() && point.y() <= frame.bottom())
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> indexOfNearestScreen(const QPointF& point, const std::vector<QRectF>& frames)
{
    std::optional<size_t> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < frames.size(); ++i) {
        const QRectF frame = frames[i].normalized();
        // Clamping gives the point of the frame closest to the pointer: x = 130 against 0 to 100
        // becomes 100, which adds 30 * 30 = 900 to the squared distance.
        const double cx = std::max(frame.left(), std::min(point.x(), frame.right()));
        const double cy = std::max(frame.top(), std::min(point.y(), frame.bottom()));
        const double distance = (point.x() - cx) * (point.x() - cx) + (point.y() - cy) * (point.y() - cy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::optional<size_t> indexOfScreenContainingOrNearest(const QPointF& point, const std::vector<QRectF>& frames)
{
    if (const auto index = indexOfScreenContaining(point, frames))
        return index;
    return indexOfNearestScreen(point, frames);
}

}  // namespace ScreenLocator
