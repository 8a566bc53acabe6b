#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

// Which monitor a capture takes, by position in the screen list, by a point or as the primary one, without Qt so
// that the plain capture module and the full program choose alike. The screen list is the monitors flagged primary
// first, then the others, each group in the platform's order; its first monitor is the primary one.
namespace MonitorChoice {

// A monitor's rectangle, in whatever space the caller asks in (device pixels or points), and its primary flag.
struct Monitor
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool primary = false;

    // Half-open, so that a point on the edge two monitors share belongs to one of them: the right or lower one.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// The 0-based position in the screen list.
struct AtIndex
{
    std::int64_t index = 0;
};
// The first monitor of the screen list that holds the point.
struct AtPoint
{
    double x = 0;
    double y = 0;
};
// The primary monitor: the first one flagged, else the first one there is.
struct Primary
{
};
using Request = std::variant<AtIndex, AtPoint, Primary>;

enum class Failure { noMonitors, indexOutOfRange, noMonitorAtPoint };

struct Chosen
{
    std::size_t index = 0;  // into the monitors as given
    // More than one monitor holds the point asked for (monitors that overlap): the screen list's order decided.
    bool overlapped = false;

    bool operator==(const Chosen&) const = default;
};
using Choice = std::variant<Chosen, Failure>;

// The positions of `monitors` in screen-list order.
std::vector<std::size_t> screenListOrder(const std::vector<Monitor>& monitors);

Choice choose(const std::vector<Monitor>& monitors, const Request& request);

}  // namespace MonitorChoice
