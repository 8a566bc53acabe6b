/*
 * Turns the desktop list in XDG_CURRENT_DESKTOP into one DesktopSession value. current() reads the
 * variable on each call and leaves the matching to fromCurrentDesktop(), which depends on its
 * argument alone.
 */
#include "Platform/DesktopSession.h"

#include <QtGlobal>

namespace DesktopSessions {

DesktopSession fromCurrentDesktop(const QString& xdgCurrentDesktop)
{
    // The list's order decides, not the order of the tests: "ubuntu:GNOME" becomes "ubuntu" and
    // "gnome", and the second returns gnome. An empty or unset variable yields no names, hence
    // unknown.
    for (const QString& name : xdgCurrentDesktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("gnome") || name == QLatin1String("gnome-classic"))
            return DesktopSession::gnome;
        if (name == QLatin1String("xfce"))
            return DesktopSession::xfce;
        if (name == QLatin1String("mate"))
            return DesktopSession::mate;
        if (name == QLatin1String("x-cinnamon") || name == QLatin1String("cinnamon"))
            return DesktopSession::cinnamon;
        if (name == QLatin1String("kde"))
            return DesktopSession::kde;
    }
    return DesktopSession::unknown;
}

DesktopSession current()
{
    return fromCurrentDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

}  // namespace DesktopSessions
