#pragma once

#include "Capture/ShareableContent.h"

#include <QRect>
#include <QRectF>

#include <optional>

// What one capture or stream shows: a whole display or a rectangle of it (our own application left out when it
// has windows), or one window on its own.
struct ContentFilter {
    ContentDisplay display;                // the display (for a window filter: the one it was found on, if any)
    std::optional<ContentWindow> window;   // set for a single-window filter
    std::optional<QRect> regionPixels;     // display-local pixels: only this part of the display
    bool excludesOwnApplication = false;

    // The content rectangle in points and the points-to-pixels scale of the filter.
    QRectF contentRect() const;
    double pointPixelScale() const;
    // The pixels the filter covers, in X root coordinates.
    QRect nativeSourceRect() const;
};
