#pragma once

#include "Platform/Wayland/WaylandScreenLayout.h"

#include <optional>
#include <vector>

// The compositor's outputs as a plain Wayland client sees them, for a process without Qt's wayland platform (the
// command line, which needs no more of the desktop than this): a connection of its own, two round trips, closed
// again. Names from wl_output 4 or xdg-output; the logical layout from xdg-output, which knows fractional scales,
// else from wl_output's position and mode over its scale. The scale is wl_output's whole number, as Qt's screens
// and the screenshot tools of wlroots desktops take it.
namespace WaylandOutputList {

// Nothing when no compositor can be reached.
std::optional<std::vector<WaylandScreenLayout::Output>> read();

}  // namespace WaylandOutputList
