#pragma once

#include "Capture/Screen.h"
#include "Utilities/Rect.h"

// A rectangle on one screen, in global points.
struct CaptureSelection
{
    Screen screen;
    Rect frame;

    bool operator==(const CaptureSelection&) const = default;
};
