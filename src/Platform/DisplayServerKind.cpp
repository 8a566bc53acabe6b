#include "Platform/DisplayServerKind.h"

#include <QtGlobal>

namespace DisplayServerKinds {

DisplayServerKind fromEnvironment(const QString& waylandDisplay, const QString& display, const QString& sessionType)
{
    if (waylandDisplay.trimmed().isEmpty())
        return DisplayServerKind::x11;
    // An X11 session that runs a nested Wayland compositor: its programs see both displays and the session's type.
    if (sessionType.trimmed().compare(QLatin1String("x11"), Qt::CaseInsensitive) == 0 && !display.trimmed().isEmpty())
        return DisplayServerKind::x11;
    return DisplayServerKind::wayland;
}

DisplayServerKind current()
{
    return fromEnvironment(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"),
                           qEnvironmentVariable("XDG_SESSION_TYPE"));
}

}  // namespace DisplayServerKinds
