#pragma once

#include "Capture/ContentFilter.h"
#include "Utilities/Rect.h"

// What prepareRegionCapture learned about a display, reused by any number of region captures of it.
struct ScreenCaptureRegionContext {
    ContentFilter filter;
    double pointPixelScale = 1;  // at least 1
    Rect screenFrame;            // global points
};
