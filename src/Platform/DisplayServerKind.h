#pragma once

#include <QString>

// Which display server this session's desktop runs on, decided once at start-up from the environment: X11 when the
// session says X11 or only DISPLAY is set; Wayland when WAYLAND_DISPLAY is set and the session does not say X11.
// A Wayland desktop usually offers an X display beside its own (XWayland) and may not name its session type (a
// compositor started from a console says "tty"): its X root shows only X clients, so WAYLAND_DISPLAY decides.
enum class DisplayServerKind { x11, wayland };

namespace DisplayServerKinds {

DisplayServerKind fromEnvironment(const QString& waylandDisplay, const QString& display, const QString& sessionType);
// This process's session.
DisplayServerKind current();

}  // namespace DisplayServerKinds
