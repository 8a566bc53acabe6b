#pragma once

#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What another X client sees of a program's windows: every window of the server that carries the program's
// _NET_WM_PID, with where it is on the root, whether it shows and its titles. For tests that drive the real
// application from outside.
struct X11Window
{
    uint32_t id = 0;
    uint32_t parent = 0;
    bool parentIsRoot = false;   // a window the window manager did not reparent (menus, overlays)
    bool overrideRedirect = false;
    bool viewable = false;       // mapped, and every ancestor mapped (the server's own view state)
    QRect geometry;              // on the root window
    QString title;               // _NET_WM_NAME, else WM_NAME
    QString className;           // WM_CLASS's class part
};

namespace X11Windows {

QList<X11Window> ofProcess(qint64 pid);
// The viewable windows of `pid` that `accept` takes.
QList<X11Window> viewable(qint64 pid, const std::function<bool(const X11Window&)>& accept = {});
// The window's geometry and view state now, or an empty window (id 0) when it is gone.
X11Window refreshed(uint32_t id);
// The frame a person sees around the client window `id`: its geometry grown by the borders and title bar the window
// manager says it drew (_NET_FRAME_EXTENTS), without the invisible resize borders some frames reach out with
// (mutter's); none while the window manager has told no frame (or the window is gone).
std::optional<QRect> visibleFrame(uint32_t id);
// The part of its rectangle the window shows (its bounding shape), in the window's own coordinates: the whole
// rectangle for a window without a shape, nothing when it is gone.
QRegion shape(uint32_t id);
// Whether the window covers the whole 1920 x 1080 test screen, as the capture overlay and a full-screen window do.
bool coversTheScreen(const X11Window& window);

}  // namespace X11Windows
