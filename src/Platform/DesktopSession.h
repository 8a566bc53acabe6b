#pragma once

#include <QString>

// Which desktop environment this session runs, as XDG_CURRENT_DESKTOP names it (a ":"-separated list such as
// "ubuntu:GNOME" or "X-Cinnamon"; the first known name counts, case does not matter).
enum class DesktopSession { gnome, xfce, mate, cinnamon, kde, unknown };

namespace DesktopSessions {

DesktopSession fromCurrentDesktop(const QString& xdgCurrentDesktop);
// This process's session.
DesktopSession current();

}  // namespace DesktopSessions
