#pragma once

#include <QRect>

class PlatformBackend;
class QWidget;

// Where our windows go, on either kind of display server. Where the program places its windows (an X server),
// a window's own geometry places it (overlays bypass the window manager). Where the compositor places every
// window and lets no program learn where they are (Wayland), a window meant to cover a monitor asks to be full
// screen on that monitor's output, and a small floating window (a thumbnail, a pin) keeps a size the compositor
// cannot change, which is what makes a tiling compositor (sway) float it rather than give it a tile. Before the
// window is shown. Main thread only.
class WindowPlacement
{
public:
    // Windows that the program places itself.
    WindowPlacement() = default;
    // As the session of `platform` places them.
    explicit WindowPlacement(const PlatformBackend& platform);

    // Whether the compositor, not the program, places the program's windows.
    bool compositorPlacesWindows() const { return m_compositorPlacesWindows; }
    // `rootGeometry` is the monitor's frame in Qt's global coordinates.
    void coverMonitor(QWidget* window, const QRect& rootGeometry) const;
    // The same for a translucent window through which the screen shows: where the compositor draws nothing under a
    // full-screen window (sway, mutter), it floats over the monitor at the monitor's size instead (the compositor
    // puts it on the output that has the focus: sway centres it, mutter puts it at the top-left corner).
    void coverMonitorShowingScreen(QWidget* window, const QRect& rootGeometry) const;
    // Gives a floating window its frame; where the compositor places windows, only its size counts, and is fixed.
    void placeFloating(QWidget* window, const QRect& geometry) const;
    // Keeps `window` where its own geometry puts it, over `anchor`, a floating window the size of its monitor
    // (placeFloating()), which a compositor can only put at the monitor's origin. Where the compositor places
    // windows, `window` becomes a popup of `anchor` without an input grab: a compositor puts a popup where its
    // parent asks, where a new window of its own would go wherever its rules say (mutter: the first free place from
    // the top-left corner). It is made translucent too: there a mask shapes only input, and what it leaves out must stay clear.
    // Show it only once `anchor` is on screen: a popup needs its parent mapped first. Before the window is shown.
    void attachToAnchor(QWidget* window, QWidget* anchor) const;

private:
    bool m_compositorPlacesWindows = false;
    bool m_fullScreenHidesOthers = false;
};
