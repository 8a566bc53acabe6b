#pragma once

#include "Utilities/Rect.h"

#include <QRect>
#include <QString>

#include <optional>

// One connected display as the capture code sees it. Frames are in global points of the bottom-left space
// (origin at the primary screen's bottom-left, y up; see Utilities/GlobalCoordinates.h).
struct Screen
{
    QString name;                      // the platform's monitor name
    std::optional<quint32> displayID;  // nothing for a screen the platform cannot name
    Rect frame;
    Rect visibleFrame;                 // the frame less panels and docks
    double backingScaleFactor = 1;     // device pixels per point
    Rect rootFrame;                    // the frame in root space (points, origin at the desktop's top-left, y down)
    QRect nativeGeometry;              // device pixels in X root coordinates, what a capture grabs

    bool operator==(const Screen&) const = default;
};
