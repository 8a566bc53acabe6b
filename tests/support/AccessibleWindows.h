#pragma once

#include <QString>
#include <QStringList>

// What a screen reader finds in another process's windows: the texts Qt gives its widgets (a label's text, a
// button's or check box's title, an accessible name, the text of a field), read from the session's accessibility
// bus (AT-SPI). The process must run with its accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as
// AppProcess starts it). Reading these is instant and exact, where recognising the window's pixels takes seconds.
namespace AccessibleWindows {

// The texts of the showing parts of `pid`'s top-level window named `title`, in the tree's order; empty when it has
// no such window (yet).
QStringList texts(qint64 pid, const QString& title);

// Whether a showing part named `name` is in any of `pid`'s windows.
bool shows(qint64 pid, const QString& name);

// Presses the showing button named `name` in any of `pid`'s windows, as a screen reader's user does (its first
// action); false when there is no such button (yet) or it took no press.
bool press(qint64 pid, const QString& name);

}  // namespace AccessibleWindows
