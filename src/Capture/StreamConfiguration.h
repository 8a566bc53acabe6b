#pragma once

#include <QRectF>

#include <optional>

struct ContentFilter;

// How a still capture or a stream renders its filter's content.
struct StreamConfiguration {
    enum class PixelFormat { bgra32 };
    enum class CaptureResolution { automatic, best, nominal };

    int width = 1;                        // output pixels
    int height = 1;
    std::optional<QRectF> sourceRect;       // points within the content, origin top-left; nothing = all of it
    bool showsCursor = true;
    CaptureResolution captureResolution = CaptureResolution::automatic;
    std::optional<double> minimumFrameInterval;  // seconds between frames; nothing = as the display refreshes
    PixelFormat pixelFormat = PixelFormat::bgra32;
    int queueDepth = 3;                   // frames that may wait for the output at once
    // A grab that differs from the one before is handed on only when a second grab a moment later shows the same
    // pixels: a program caught halfway through redrawing (lines moved up, new ones not drawn yet) is not taken
    // for what it shows. Such a tick delivers nothing.
    bool confirmsChangedFrames = false;

    bool operator==(const StreamConfiguration&) const = default;

    // The region stream of scrolling capture: `region` in the display's top-left points, pixels at the
    // filter's scale (at least 1), one frame per 1/frameRate, no cursor, best resolution, BGRA, depth 6.
    static StreamConfiguration scrollingRegion(const ContentFilter& filter, const QRectF& region, double frameRate);
    // The recorded area of screen recording: `area` in the display's top-left points, even pixel lengths
    // (RecordingVideoGeometry) at the screen's backing scale (at least 1), one frame per 1/frameRate, cursor as
    // asked, best resolution, BGRA, depth 8.
    static StreamConfiguration recordingArea(
        const QRectF& area, double backingScaleFactor, double frameRate, bool showsCursor);

    // A rectangle of global points as points within its screen's frame.
    static QRectF displayLocalTopLeft(const QRectF& globalFrame, const QRectF& screenFrame);
};
