#pragma once

#include "Capture/Screen.h"
#include "UI/WindowPlacement.h"

#include <memory>
#include <vector>

class CaptureSelectionWindow;

// The selection overlay's windows, kept hidden between showings. A full-screen window is costly the first time
// it is shown: its backing store is new shared memory whose every page faults in once here as it is painted and
// once in the X server as it reads it (tens of ms per monitor on virtual machines, far more than the painting
// itself). A kept window has its memory in place, so a later overlay appears at the cost of one copy of each
// screen. Windows prepared before any showing have their native windows only: the application prepares them at
// its start, and a monitor's worth of buffer each would be most of what it holds at rest. Main thread.
class CaptureSelectionWindowPool
{
public:
    // The windows are placed over their monitors by `placement`.
    explicit CaptureSelectionWindowPool(WindowPlacement placement);
    ~CaptureSelectionWindowPool();
    CaptureSelectionWindowPool(const CaptureSelectionWindowPool&) = delete;
    CaptureSelectionWindowPool& operator=(const CaptureSelectionWindowPool&) = delete;

    // A hidden window without content for `screen`: an idle one of the screen's size when there is one (its
    // buffers fit as they are), else another idle one, else a new one. Owned by the pool; in use until given
    // back.
    CaptureSelectionWindow* take(const Screen& screen);
    // Hides the window, lets go of its content and keeps it for a later take().
    void giveBack(CaptureSelectionWindow* window);
    // Lets go of the idle windows (those of monitors no longer connected, once an overlay has taken its own).
    void releaseIdle();

    // An idle window for each of `screens` with its native window made (see
    // CaptureSelectionWindow::prepareNativeWindow); nothing while an overlay is up.
    void prepare(const std::vector<Screen>& screens);
    // Whether some window is in use.
    bool isShowing() const;

private:
    WindowPlacement m_placement;
    std::vector<std::unique_ptr<CaptureSelectionWindow>> m_windows;
    std::vector<CaptureSelectionWindow*> m_idle;
};
