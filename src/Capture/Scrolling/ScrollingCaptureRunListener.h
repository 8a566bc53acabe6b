#pragma once

#include "Capture/Scrolling/ScrollingCaptureEnding.h"
#include "Capture/Scrolling/ScrollingCaptureFrameProcessing.h"

#include <exception>
#include <variant>

// What the stitcher did with one frame, or the error that frame (or the source) failed with.
using ScrollingCaptureFrameOutcome = std::variant<ScrollingCaptureFrameProcessingResult, std::exception_ptr>;

// What a scrolling capture run tells its owner: every frame it processed, and how its auto-scroll goes. Main
// thread.
class ScrollingCaptureRunListener
{
public:
    virtual ~ScrollingCaptureRunListener() = default;

    virtual void frameProcessed(const ScrollingCaptureFrameOutcome& outcome) = 0;
    // The pointer is in the region and the auto-scroller posts its next wheel step.
    virtual void autoScrollStepping() = 0;
    // The pointer left the region: auto-scroll waits for it.
    virtual void autoScrollWaitingForCursor() = 0;
    // Auto-scroll ended the run: the content ended or does not scroll. Told once per arming.
    virtual void autoScrollEnded(ScrollingCaptureEnding ending) = 0;
};
