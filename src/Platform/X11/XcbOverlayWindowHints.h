#pragma once

#include <xcb/xcb.h>

class XcbConnection;

// EWMH hints of a floating overlay window: on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF) and skipped by taskbars
// and pagers. Written on the window itself (read by a window manager when it maps the window, and all there is
// without one) and asked of the window manager for a window it already manages.
namespace XcbOverlayWindowHints {

void apply(XcbConnection& connection, xcb_window_t window);

}  // namespace XcbOverlayWindowHints
