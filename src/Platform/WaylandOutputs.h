#pragma once

#include <optional>
#include <string>
#include <vector>

// The compositor's outputs as a plain Wayland client sees them, without Qt: a connection of its own, two round
// trips, closed again. For the processes that need no more of the desktop than this (the command line, the
// launcher's capture module). Names from wl_output 4 or xdg-output; the logical layout from xdg-output, which knows
// fractional scales, else from wl_output's position and mode over its scale. The scale is wl_output's whole number,
// as Qt's screens and the screenshot tools of wlroots desktops take it.
namespace WaylandOutputs {

struct Output
{
    std::string name;  // empty when the compositor gives none
    int x = 0;         // position and size in the compositor's logical layout
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

// Nothing when no compositor can be reached.
std::optional<std::vector<Output>> read();

}  // namespace WaylandOutputs
