#pragma once

#include "Platform/PortalAddress.h"

#include <QString>

// Where the desktop portals answer on the session bus, and where a request of ours will appear (PortalAddress, for
// QtDBus).
namespace DesktopPortalAddress {

inline const QString service = QString::fromLatin1(PortalAddress::service);
inline const QString objectPath = QString::fromLatin1(PortalAddress::objectPath);
inline const QString requestInterface = QString::fromLatin1(PortalAddress::requestInterface);

inline QString requestPath(const QString& uniqueName, const QString& token)
{
    return QString::fromStdString(PortalAddress::requestPath(uniqueName.toStdString(), token.toStdString()));
}

}  // namespace DesktopPortalAddress
