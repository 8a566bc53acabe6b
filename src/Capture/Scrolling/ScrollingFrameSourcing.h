#pragma once

#include "Capture/Scrolling/ScrollingFrame.h"

#include <QCoroTask>

#include <exception>
#include <optional>

class ScrollingFrameArrivals;

// A source of frames of one capture region that the capture run polls. Frame ids start at 1 and grow by one
// for each new frame, so a changed id always means new content.
class ScrollingFrameSourcing
{
public:
    virtual ~ScrollingFrameSourcing() = default;

    // Begins delivering frames; an error means the capture cannot begin.
    virtual QCoro::Task<> start() = 0;
    // Stops delivering frames and releases them; never fails.
    virtual QCoro::Task<> stop() = 0;
    // The newest frame; nothing before the first frame and after a stop.
    virtual std::optional<ScrollingFrame> latestFrame() const = 0;
    // The error the source stopped with on its own; null while it runs normally.
    virtual std::exception_ptr stopError() const = 0;
    // Where the source tells of each new frame; none: it is looked at once per polling interval.
    virtual ScrollingFrameArrivals* arrivals() { return nullptr; }
};
