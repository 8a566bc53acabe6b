#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The test's Wayland session (tests/support/run-in-wayland-session.sh) seen and driven from outside, as a person
// would: the compositor's own screenshot (grim), its window tree (swaymsg), keys through the virtual keyboard
// (wtype) and the pointer through sway's seat commands. The counterpart of Desktop:: in AppProcess.h, which needs
// an X session.
namespace WaylandSession {

// One window in sway's tree.
struct Window
{
    qint64 pid = 0;
    QString appId;
    QString title;
    QRect rect;  // in the layout's pixels
    bool floating = false;
    bool fullscreen = false;
    bool focused = false;
};

// The windows on every workspace, floating ones included; only those of `pid` when it is not 0.
QList<Window> windows(qint64 pid = 0);
std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& accept, int timeoutMs = 10000);
// The node that has the focus, as a failing test reports it: its type, name, process and rectangle.
QString describeFocus();
// What the output shows, from the compositor (grim).
QImage screenshot();
// `swaymsg <arguments>`; true when sway accepted it.
bool swaymsg(const QStringList& arguments);
// Keys through the virtual keyboard: wtype's arguments, e.g. {"-k", "Escape"} or {"-M", "shift", "-k", "Print"}.
// Each run is a new keyboard, whose keymap the focused window takes in first: keys sent at once may be lost.
bool wtype(const QStringList& arguments);
// One key by its keysym name ("Escape", "Return"), pressed once the focused window has the keyboard's keymap.
bool key(const QString& name);
// The pointer: moved to `at` (layout pixels), and a press and release of the left button. There is no drag: a
// pointer that sway's seat commands move while a button is down reaches no window.
bool movePointer(const QPoint& at);
bool click(const QPoint& at);

}  // namespace WaylandSession
