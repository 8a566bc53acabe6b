#pragma once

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

// What one frame showed and did to the image, and what it cost. The verdict is the one answer about how the view
// moved: the run, the auto-scroller and both sessions read it, and nothing else, to tell why a capture stops.
struct ScrollingCaptureFrameProcessingResult
{
    ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();
    // Rows the frame added to the image, those of an earlier frame held until this one showed it was drawn
    // included; 0 when it added none.
    qint64 appendedRows = 0;
    // The image holds as many rows as it may: it takes no more.
    bool reachedRowLimit = false;
    qint64 analysisDurationMilliseconds = 0;  // 0 for a still frame
    std::optional<ScrollingCapturePreviewSnapshot> previewSnapshot;
    // How far its sampled rows differ from the frame before it, for the record: whether it moved is the verdict's.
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
