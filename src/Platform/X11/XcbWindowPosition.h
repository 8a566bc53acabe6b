#pragma once

#include <QPoint>

#include <optional>

#include <xcb/xcb.h>

class XcbConnection;

// Where the server has a window now, asked of the server itself: a window manager reparents the windows it
// manages into frames of its own, so a window's own position is relative to its frame.
namespace XcbWindowPosition {

// The window's top-left corner on the root window, in device pixels; nothing when the window is gone.
std::optional<QPoint> onRoot(XcbConnection& connection, xcb_window_t window);
// A point of the root window in Qt's global coordinates: around the origin of the Qt screen that holds it, divided
// by that screen's pixel ratio, as Qt places windows (unchanged outside every screen, and without Qt's screens).
QPoint toQtGlobal(const QPoint& native);

}  // namespace XcbWindowPosition
