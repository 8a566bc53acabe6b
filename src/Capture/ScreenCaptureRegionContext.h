#pragma once

#include "Capture/ContentFilter.h"

#include <QRectF>

// What prepareRegionCapture learned about a display, reused by any number of region captures of it.
struct ScreenCaptureRegionContext {
    ContentFilter filter;
    double pointPixelScale = 1;  // at least 1
    QRectF screenFrame;            // global points
};
