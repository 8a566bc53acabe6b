#pragma once

#include <xcb/xcb.h>

#include <optional>

// The root-window rectangle, in device pixels, of the monitor a plain full-screen capture takes: the one under the
// pointer, else the primary one, chosen by the command line's rule (MonitorChoice) among the monitors of its screen
// list (RandrMonitorList). Nothing when the choice is not plain (the pointer between monitors or on monitors that
// overlap): the full command line then decides.
struct SnapshotRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

namespace SnapshotDisplay {

std::optional<SnapshotRect> underPointer(xcb_connection_t* connection, const xcb_screen_t* screen);

}  // namespace SnapshotDisplay
