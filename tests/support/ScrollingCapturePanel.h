#pragma once

#include "support/AppProcess.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// A person's way through an interactive scrolling capture of the real application: the tray row, the area dragged
// out, the control panel's buttons where they show on the screen, what the panel says, and the picture Done keeps.
namespace ScrollingCapturePanel {

struct Buttons
{
    QRect autoScroll;
    QRect cancel;
    QRect done;
    QRect panel;  // the panel's whole window
};

// The control panel's buttons where a person sees them: the panel's own layout, laid out at its window's size;
// nothing while no such window is up.
std::optional<Buttons> find(const QList<X11Window>& windows);
// The buttons of a control bar that the screen shows at `bar` (its rounded toolbar, without the hint above it), as
// the panel's own layout puts them; nothing when `bar` is not of the toolbar's size.
std::optional<Buttons> inBar(const QRect& bar);
// Waits for the application's control panel.
std::optional<Buttons> waitFor(const AppProcess& app);

// Tray > Capture Scrolling Content, and the area dragged out.
bool selectRegion(AppProcess& app, const QRect& region);

// What the panel says when a capture has stopped short of the end.
extern const QStringList stoppedShortHints;

// Presses Done at `done` and gives the picture the press keeps in the history: a new image there taller than
// `minimumHeight`, or a null image when none comes within `boundMs`.
QImage keptAtDone(const AppProcess& app, QPoint done, int minimumHeight, int boundMs);

}  // namespace ScrollingCapturePanel
