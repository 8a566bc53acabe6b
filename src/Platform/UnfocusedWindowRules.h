#pragma once

#include <QCoroTask>
#include <QPoint>
#include <QString>

// No Wayland protocol Qt 6.4 speaks lets a window refuse the keyboard focus or choose its place (an xdg toplevel
// can do neither; layer-shell surfaces are not offered), and a compositor that focuses every new window (sway)
// gives a notice the keys meant for another. Where the compositor takes rules from its clients (sway, over its IPC
// socket) it is asked directly; elsewhere nothing can be asked and the window goes where the compositor puts it
// (mutter: the first free place from the top-left). Main thread.
namespace UnfocusedWindowRules {

// Asks the compositor that our window titled `title` neither takes the keyboard focus when it appears nor goes where
// the compositor would put it, but to `topLeft` (Qt's global coordinates). Finishes once the compositor has the rule;
// at once where it takes none, and where it has it from an earlier call.
QCoro::Task<> placeWithoutFocus(QString title, QPoint topLeft);

}  // namespace UnfocusedWindowRules
