#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

// One connected display as the capture code sees it. Frames are in global points: Qt's logical virtual-desktop
// coordinates (origin at the desktop's top-left, y down), as QScreen::geometry() reports them.
struct Screen
{
    QString name;                      // the platform's monitor name
    std::optional<quint32> displayID;  // nothing for a screen the platform cannot name
    QRectF frame;
    QRectF visibleFrame;                 // the frame less panels and docks
    double backingScaleFactor = 1;     // device pixels per point
    QRect nativeGeometry;              // device pixels in X root coordinates, what a capture grabs

    bool operator==(const Screen&) const = default;
};
