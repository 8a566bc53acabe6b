#include "Capture/ScreenLocator.h"

#include "Capture/Screens.h"

#include <algorithm>
#include <limits>

namespace ScreenLocator {

std::optional<Screen> screenContaining(const Point& point, const Screens& screens)
{
    return screenContaining(point, screens.all());
}

std::optional<Screen> screenContaining(const Point& point, const std::vector<Screen>& screens)
{
    if (screens.empty())
        return std::nullopt;
    if (auto found = authoritativeScreen(point, screens, screens))
        return found;
    std::vector<Rect> frames;
    for (const Screen& screen : screens)
        frames.push_back(screen.frame);
    if (const auto index = indexOfScreenContainingOrNearest(point, frames))
        return screens[*index];
    return std::nullopt;
}

std::optional<Screen> authoritativeScreen(const Point& point, const std::vector<Screen>& displays,
                                          const std::vector<Screen>& among)
{
    if (displays.empty())
        return std::nullopt;
    for (const Screen& display : displays) {
        if (!display.displayID)
            continue;
        if (!display.frame.contains(point))
            continue;
        for (const Screen& screen : among) {
            if (screen.displayID == display.displayID)
                return screen;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<size_t> indexOfScreenContaining(const Point& point, const std::vector<Rect>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const Rect frame = frames[i].standardized();
        if (frame.minX() <= point.x && point.x <= frame.maxX() && frame.minY() <= point.y && point.y <= frame.maxY())
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> indexOfNearestScreen(const Point& point, const std::vector<Rect>& frames)
{
    std::optional<size_t> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < frames.size(); ++i) {
        const Rect frame = frames[i].standardized();
        const double cx = std::max(frame.minX(), std::min(point.x, frame.maxX()));
        const double cy = std::max(frame.minY(), std::min(point.y, frame.maxY()));
        const double distance = (point.x - cx) * (point.x - cx) + (point.y - cy) * (point.y - cy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::optional<size_t> indexOfScreenContainingOrNearest(const Point& point, const std::vector<Rect>& frames)
{
    if (const auto index = indexOfScreenContaining(point, frames))
        return index;
    return indexOfNearestScreen(point, frames);
}

}  // namespace ScreenLocator
