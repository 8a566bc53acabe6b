#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>

class XcbConnection;

// One top-level window as the window manager (or, without one, the X server) reports it.
struct XcbWindowInfo {
    xcb_window_t window = 0;  // the client window (not the window manager's frame)
    QString className;        // WM_CLASS class part, e.g. "Firefox"
    QString instanceName;     // WM_CLASS instance part, e.g. "Navigator"
    QString title;            // _NET_WM_NAME, else WM_NAME; empty when none
    qint64 pid = 0;           // _NET_WM_PID, else X-Resource; 0 when unknown
    QRect bounds;             // the client area in root-window pixels
    bool viewable = false;    // mapped, and every ancestor mapped
    bool hidden = false;      // _NET_WM_STATE_HIDDEN (minimised, on another desktop)
    bool overrideRedirect = false;
    bool ordinaryLayer = true;  // a normal, dialog or utility window that is not kept above or below others
};

// The top-level windows of the X server, front to back: from _NET_CLIENT_LIST_STACKING when a window manager
// publishes it, otherwise from QueryTree of the root window (viewable, not override-redirect, not input-only).
namespace XcbWindowList {

QList<XcbWindowInfo> windows(XcbConnection& connection);

// The process of the client that made `window`, as the X-Resource extension reports it; 0 when unknown.
qint64 clientPid(XcbConnection& connection, xcb_window_t window);

// The name to show for a window's application: the WM_CLASS class, else its instance, else the process name
// from /proc, else empty.
QString applicationName(const XcbWindowInfo& window);

}  // namespace XcbWindowList
