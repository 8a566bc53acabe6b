#pragma once

#include "support/AppProcess.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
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
    uint32_t window = 0;  // its X window (none for a bar found in a picture of the screen)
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

// Reads what the panel says each time its look changes, until `enough` accepts the text or `boundMs` pass; `said`
// holds the last text read. Only what the panel itself shows is read: its window is shaped to the toolbar and the
// hint, and the page scrolling behind the rest of its rectangle is neither read as the panel's words nor a change
// of its look. A reading keeps the cores busy for a while: a panel that looks as it did is not read again
// (Desktop::readText), so the wait leaves the machine to the capture it waits on.
bool waitUntilItSays(const Buttons& buttons, const std::function<bool(const QString&)>& enough, QString& said,
                     int boundMs);
// Whether the panel's text says the capture stopped: the end reached, or one of stoppedShortHints.
bool saysItStopped(const QString& said);

// Presses Done at `done` and gives the picture the press keeps in the history: a new image there taller than
// `minimumHeight`, or a null image when none comes within `boundMs`.
QImage keptAtDone(const AppProcess& app, QPoint done, int minimumHeight, int boundMs);

}  // namespace ScrollingCapturePanel
