#pragma once

#include "Platform/MonitorChoice.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// One monitor as the platform reports it. Geometry is in the X root orientation (origin at the top-left of the
// whole desktop, y down); `geometry` is in device-independent pixels, `nativeGeometry` in device pixels.
struct PlatformScreen
{
    QString name;                      // RandR monitor or output name
    std::optional<quint32> displayID;  // stable identifier, see displayIdentifier()
    QRect nativeGeometry;
    QRectF geometry;
    QRectF availableGeometry;          // geometry less panels and docks
    double devicePixelRatio = 1;
    bool primary = false;

    bool operator==(const PlatformScreen&) const = default;

    // 32-bit FNV-1a of the UTF-8 name; 0 becomes 1 so that every named screen has an identifier. Stable across
    // restarts because RandR names outputs and monitors the same way every time.
    static quint32 displayIdentifier(const QString& name);
};

// The screens' device-pixel rectangles and primary flags, in the same order, to choose among.
std::vector<MonitorChoice::Monitor> nativeMonitorsOf(const std::vector<PlatformScreen>& screens);
