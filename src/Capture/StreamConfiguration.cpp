/*
 * Turns point rectangles and a scale into complete stream settings. The two factories share the
 * helpers at the top, which replace non-finite or non-positive numbers by the smallest usable
 * value or, for the frame rate, by nothing.
 */
#include "Capture/StreamConfiguration.h"

#include "Capture/ContentFilter.h"
#include "Capture/Recording/RecordingVideoGeometry.h"

#include <cmath>

namespace {

// A scale that is not finite or not above 1 becomes 1, so the output has at least one pixel per
// point.
double atLeastOne(double scale)
{
    return std::isfinite(scale) && scale > 1 ? scale : 1;
}

int pixels(double points, double scale)
{
    // 100.3 points at scale 1.5 make 150.45, rounded to 150; a length that rounds to 0 still gives
    // one pixel.
    const double value = std::round(points * scale);
    return std::isfinite(value) && value >= 1 ? static_cast<int>(value) : 1;
}

int evenPixels(double points, double scale)
{
    const double value = points * scale;
    // The bound keeps the value within int; one that fails the test becomes 2, the smallest
    // positive even length.
    return std::isfinite(value) && value < 1e9 ? int(RecordingVideoGeometry::evenPixelLength(value)) : 2;
}

std::optional<double> interval(double frameRate)
{
    if (!std::isfinite(frameRate) || frameRate <= 0)
        return std::nullopt;
    return 1.0 / frameRate;
}

}  // namespace

StreamConfiguration StreamConfiguration::scrollingRegion(const ContentFilter& filter, const QRectF& region, double frameRate)
{
    const double scale = atLeastOne(filter.pointPixelScale());
    StreamConfiguration configuration;
    configuration.sourceRect = region;
    configuration.width = pixels(region.width(), scale);
    configuration.height = pixels(region.height(), scale);
    configuration.minimumFrameInterval = interval(frameRate);
    configuration.showsCursor = false;
    configuration.captureResolution = CaptureResolution::best;
    configuration.queueDepth = 6;
    configuration.confirmsChangedFrames = true;
    return configuration;
}

StreamConfiguration StreamConfiguration::recordingArea(
    const QRectF& area, double backingScaleFactor, double frameRate, bool showsCursor)
{
    const double scale = atLeastOne(backingScaleFactor);
    StreamConfiguration configuration;
    configuration.sourceRect = area;
    configuration.width = evenPixels(area.width(), scale);
    configuration.height = evenPixels(area.height(), scale);
    configuration.minimumFrameInterval = interval(frameRate);
    configuration.showsCursor = showsCursor;
    configuration.captureResolution = CaptureResolution::best;
    configuration.queueDepth = 8;
    return configuration;
}

QRectF StreamConfiguration::displayLocalTopLeft(const QRectF& globalFrame, const QRectF& screenFrame)
{
    // A frame with negative width or height is turned upright first. A left edge at 2020 on a
    // screen starting at 1920 becomes 100.
    const QRectF frame = globalFrame.normalized();
    return QRectF(frame.left() - screenFrame.left(), frame.top() - screenFrame.top(), frame.width(), frame.height());
}
