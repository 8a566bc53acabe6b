#pragma once

#include "Platform/MonitorChoice.h"

#include <xcb/xcb.h>

#include <string>
#include <vector>

// The monitors of an X screen as RandR gives them, without Qt so that the plain capture module reads the same list
// as the full program: the monitors of RandR 1.5 (which include those made with `xrandr --setmonitor`), else the
// connected outputs with a CRTC, else the whole root window as one primary monitor. Device pixels, the platform's
// order (MonitorChoice puts them in screen-list order).
namespace RandrMonitorList {

struct Monitor
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    xcb_atom_t nameAtom = XCB_NONE;  // a RandR 1.5 monitor's name
    std::string outputName;          // an output's name; "screen" for the whole root window
};

// What the server offers, asked once per connection.
struct Support
{
    bool randr = false;
    bool monitors = false;  // RandR 1.5
};
Support support(xcb_connection_t* connection);

// Never empty.
std::vector<Monitor> read(xcb_connection_t* connection, const xcb_screen_t* screen, Support support);

// The same monitors, in the same order, to choose among.
std::vector<MonitorChoice::Monitor> toChoose(const std::vector<Monitor>& monitors);

}  // namespace RandrMonitorList
