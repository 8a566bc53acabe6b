#pragma once

#include <QString>

// Where the desktop portals answer on the session bus, and where a request of ours will appear.
namespace DesktopPortalAddress {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The object path the portal gives a request made with `token` by the connection named `uniqueName` (":1.42"):
// the sender without its colon and with '_' for '.', so that the Response can be subscribed before the call.
inline QString requestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace DesktopPortalAddress
