#include "Platform/Snapshot/SnapshotDisplay.h"

#include "Platform/MonitorChoice.h"
#include "Platform/RandrMonitorList.h"

#include <cstdlib>
#include <memory>

namespace SnapshotDisplay {

std::optional<SnapshotRect> underPointer(xcb_connection_t* c, const xcb_screen_t* screen)
{
    // Asked together: the pointer's answer comes back while the monitors are read.
    const xcb_query_pointer_cookie_t pointerCookie = xcb_query_pointer(c, screen->root);
    const std::vector<RandrMonitorList::Monitor> listed = RandrMonitorList::read(c, screen, RandrMonitorList::support(c));
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(c, pointerCookie, nullptr), &std::free);
    const std::vector<MonitorChoice::Monitor> monitors = RandrMonitorList::toChoose(listed);
    MonitorChoice::Request request = MonitorChoice::Primary{};
    if (monitors.size() > 1 && pointer && pointer->same_screen)
        request = MonitorChoice::AtPoint{double(pointer->root_x), double(pointer->root_y)};
    const MonitorChoice::Choice choice = MonitorChoice::choose(monitors, request);
    const auto* chosen = std::get_if<MonitorChoice::Chosen>(&choice);
    // Between monitors, or on monitors that overlap (whose points the screen list may scale apart): not plain.
    if (!chosen || chosen->overlapped)
        return std::nullopt;
    const RandrMonitorList::Monitor& m = listed[chosen->index];
    return SnapshotRect{m.x, m.y, m.width, m.height};
}

}  // namespace SnapshotDisplay
