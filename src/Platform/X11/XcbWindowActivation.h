#pragma once

#include <QtGlobal>

#include <optional>

#include <xcb/xcb.h>

class XcbConnection;

// The window manager's active window (EWMH _NET_ACTIVE_WINDOW): reading it, and asking for another one.
namespace XcbWindowActivation {

// Nothing without a window manager that maintains the property, or when no window is active.
std::optional<quint64> activeWindow(XcbConnection& connection);
// A _NET_ACTIVE_WINDOW request from a pager (source indication 2), which window managers grant without the
// focus-stealing checks they apply to applications.
void requestActivation(XcbConnection& connection, xcb_window_t window);

}  // namespace XcbWindowActivation
