/*
 * Asks the desktop portals for their versions and looks one up in the result.
 */
#include "Platform/PlatformDiagnostics.h"

#include "Platform/DesktopPortals.h"

std::vector<PlatformDiagnostics::Portal> PlatformDiagnostics::probePortals()
{
    std::vector<Portal> portals;
    QString unreachable;
    for (const char* name : {"Screenshot", "ScreenCast", "RemoteDesktop", "GlobalShortcuts"}) {
        Portal portal{QString::fromLatin1(name), std::nullopt, unreachable};
        // Without a bus or a portal service every other question has the same answer: asked once.
        if (unreachable.isEmpty()) {
            portal.version = DesktopPortals::version(portal.name, &portal.absence);
            // "not offered" concerns one portal alone, so the next is still asked. Another reason
            // is copied into the remaining entries: if Screenshot fails that way, the other three
            // get its text without a query.
            if (!portal.version && portal.absence != QLatin1String("not offered"))
                unreachable = portal.absence;
        }
        portals.push_back(portal);
    }
    return portals;
}

std::optional<uint> PlatformDiagnostics::versionOf(const std::vector<Portal>& portals, const QString& name)
{
    // The result is empty both for a name that is not listed and for a portal listed without a
    // version.
    for (const Portal& portal : portals) {
        if (portal.name == name)
            return portal.version;
    }
    return std::nullopt;
}
