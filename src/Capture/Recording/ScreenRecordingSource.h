#pragma once

#include "Capture/Recording/VideoSampleBuffer.h"

#include <QCoroTask>

#include <exception>
#include <functional>

// Where a recording's pictures come from. Both callbacks may be called from the source's own thread; the
// coordinator sets them before start() and empties them before stop().
class ScreenRecordingSource
{
public:
    using VideoHandler = std::function<void(const VideoSampleBuffer&)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    virtual ~ScreenRecordingSource() = default;

    virtual void setOnVideoSampleBuffer(VideoHandler handler) = 0;
    virtual void setOnError(ErrorHandler handler) = 0;
    // Starts delivering; throws when it cannot.
    virtual QCoro::Task<> start() = 0;
    // Stops delivering; never throws.
    virtual QCoro::Task<> stop() = 0;
};
