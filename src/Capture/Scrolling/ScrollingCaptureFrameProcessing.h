#pragma once

#include "Capture/Scrolling/ScrollingCaptureFrameDisposition.h"
#include "Capture/Scrolling/ScrollingMotionVerdict.h"

#include <QImage>

#include <chrono>
#include <optional>

// The box a live preview must fit in, in pixels.
struct ScrollingCapturePreviewRequest
{
    qint64 maxWidth = 0;
    qint64 maxHeight = 0;
};

struct ScrollingCapturePreviewSnapshot
{
    QImage image;
    qint64 queueDelayMilliseconds = 0;     // from taking the frame to starting the preview
    qint64 renderDurationMilliseconds = 0;
};

// What the stitcher did with one frame, and what it cost.
struct ScrollingCaptureFrameProcessingResult
{
    ScrollingCaptureFrameDisposition disposition = ScrollingCaptureFrameDisposition::ignored();
    // How the view moved, as the stitcher was told.
    ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();
    qint64 analysisDurationMilliseconds = 0;  // 0 for a still frame
    std::optional<ScrollingCapturePreviewSnapshot> previewSnapshot;
    std::optional<double> stillnessScore;
};

namespace ScrollingCaptureTiming {

// Whole milliseconds between two moments, truncated; a negative span counts as 0.
inline qint64 milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    return elapsed < 0 ? 0 : qint64(elapsed);
}

}  // namespace ScrollingCaptureTiming
