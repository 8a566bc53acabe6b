#include "Platform/DisplayServerKind.h"

#include <gtest/gtest.h>

namespace {

struct SessionCase
{
    const char* waylandDisplay;
    const char* display;
    const char* sessionType;
    DisplayServerKind expected;
};

TEST(DisplayServerKind, ChosenFromTheSessionsEnvironment)
{
    const SessionCase cases[] = {
        // Plain sessions of either kind.
        {"", ":0", "x11", DisplayServerKind::x11},
        {"", ":0", "", DisplayServerKind::x11},
        {"wayland-0", "", "wayland", DisplayServerKind::wayland},
        {"wayland-0", "", "", DisplayServerKind::wayland},
        // A Wayland desktop with XWayland: its X root shows only X clients.
        {"wayland-0", ":0", "wayland", DisplayServerKind::wayland},
        {"wayland-1", ":1", "Wayland", DisplayServerKind::wayland},
        // A compositor started from a console, which names no graphical session type.
        {"wayland-0", ":0", "tty", DisplayServerKind::wayland},
        {"wayland-0", ":0", "", DisplayServerKind::wayland},
        // An X11 session that runs a nested compositor.
        {"wayland-0", ":0", "x11", DisplayServerKind::x11},
        // The session says X11 but no X display is there: only Wayland can be reached.
        {"wayland-0", "", "x11", DisplayServerKind::wayland},
        // No display at all keeps the X11 backend, which says that no display can be reached.
        {"", "", "wayland", DisplayServerKind::x11},
        {"", "", "", DisplayServerKind::x11},
        {"  ", ":0", "wayland", DisplayServerKind::x11},
    };
    for (const SessionCase& c : cases) {
        EXPECT_EQ(DisplayServerKinds::fromEnvironment(c.waylandDisplay, c.display, c.sessionType), c.expected)
            << "WAYLAND_DISPLAY=" << c.waylandDisplay << " DISPLAY=" << c.display
            << " XDG_SESSION_TYPE=" << c.sessionType;
    }
}

}  // namespace
