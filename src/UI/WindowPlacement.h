#pragma once

#include <QRect>

class QWidget;

// Where our windows go, on either kind of display server. On X11 a window's own geometry places it (overlays
// bypass the window manager). A Wayland compositor lets no program place its windows or learn where they are: a
// window meant to cover a monitor asks to be full screen on that monitor's output, and a small floating window
// (a thumbnail, a pin) keeps a size the compositor cannot change, which is what makes a tiling compositor (sway)
// float it rather than give it a tile. Before the window is shown. Main thread only.
namespace WindowPlacement {

// Whether the compositor, not the program, places the program's windows (a Wayland session).
bool compositorPlacesWindows();
// `rootGeometry` is the monitor's frame in Qt's global coordinates.
void coverMonitor(QWidget* window, const QRect& rootGeometry);
// Gives a floating window its frame; where the compositor places windows, only its size counts, and is fixed.
void placeFloating(QWidget* window, const QRect& geometry);

}  // namespace WindowPlacement
