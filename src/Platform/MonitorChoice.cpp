/*
 * Turns a request into an index into the caller's own vector. choose() searches the permutation
 * from screenListOrder(), so positions and overlaps follow the screen list while the answer refers
 * to the monitors as given.
 */
#include "Platform/MonitorChoice.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace MonitorChoice {

std::vector<std::size_t> screenListOrder(const std::vector<Monitor>& monitors)
{
    std::vector<std::size_t> order(monitors.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Stable, to keep the platform's order within each group: with only monitor 1 of three
    // flagged, 0, 1, 2 becomes 1, 0, 2.
    std::stable_partition(order.begin(), order.end(), [&monitors](std::size_t i) { return monitors[i].primary; });
    return order;
}

Choice choose(const std::vector<Monitor>& monitors, const Request& request)
{
    if (monitors.empty())
        return Failure::noMonitors;
    const std::vector<std::size_t> order = screenListOrder(monitors);
    if (const auto* position = std::get_if<AtIndex>(&request)) {
        if (position->index < 0 || position->index >= std::int64_t(order.size()))
            return Failure::indexOutOfRange;
        return Chosen{order[std::size_t(position->index)]};
    }
    if (const auto* point = std::get_if<AtPoint>(&request)) {
        std::optional<Chosen> found;
        for (const std::size_t i : order) {
            if (!monitors[i].contains(point->x, point->y))
                continue;
            // The first hit is kept; the scan goes on only to learn whether a second monitor holds
            // the point.
            if (found) {
                found->overlapped = true;
                break;
            }
            found = Chosen{i};
        }
        if (!found)
            return Failure::noMonitorAtPoint;
        return *found;
    }
    return Chosen{order.front()};
}

}  // namespace MonitorChoice
