/*
 * Turns monitor names into numeric identifiers, and screens into the plain rectangles that a
 * monitor is chosen from.
 */
#include "Platform/PlatformScreen.h"

quint32 PlatformScreen::displayIdentifier(const QString& name)
{
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // The cast matters where char is signed: the byte 0xc3 would otherwise widen to 0xffffffc3
        // and give another identifier.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}

std::vector<MonitorChoice::Monitor> nativeMonitorsOf(const std::vector<PlatformScreen>& screens)
{
    std::vector<MonitorChoice::Monitor> monitors;
    monitors.reserve(screens.size());
    for (const PlatformScreen& screen : screens) {
        const QRect r = screen.nativeGeometry;
        monitors.push_back({double(r.x()), double(r.y()), double(r.width()), double(r.height()), screen.primary});
    }
    return monitors;
}
