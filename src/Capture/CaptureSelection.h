#pragma once

#include "Capture/Screen.h"

#include <QRectF>

// A rectangle on one screen, in global points.
struct CaptureSelection
{
    Screen screen;
    QRectF frame;

    bool operator==(const CaptureSelection&) const = default;
};
