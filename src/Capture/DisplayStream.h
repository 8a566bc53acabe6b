#pragma once

#include "Capture/ContentFilter.h"
#include "Capture/StreamConfiguration.h"

#include <QCoroTask>
#include <QRect>

#include <memory>

class PlatformBackend;
class SerialQueue;
class StreamOutput;

// A running capture of one display: a thread of its own, with its own grabber from the platform, grabs the configured source rectangle at the minimum frame interval and hands BGRA frames to the output on
// the output's queue. At most `queueDepth` frames wait for the output at once; later ones are dropped until the
// output releases one. The cursor is drawn in when the configuration shows it. The platform outlives the stream.
class DisplayStream
{
public:
    DisplayStream(PlatformBackend& platform, ContentFilter filter, StreamConfiguration configuration,
                  StreamOutput* delegate);
    ~DisplayStream();
    DisplayStream(const DisplayStream&) = delete;
    DisplayStream& operator=(const DisplayStream&) = delete;

    // The receiver of screen frames and the queue they arrive on. Throws ScreenContentError when an output is
    // already set or the queue is missing.
    void addStreamOutput(StreamOutput* output, std::shared_ptr<SerialQueue> queue);
    // Starts the capture thread and waits until its first frame was read. Throws ScreenContentError.
    QCoro::Task<> startCapture();
    // Stops the thread and waits for it; frames still queued are not delivered. Safe to call twice.
    void stopCapture();

    const ContentFilter& filter() const;
    const StreamConfiguration& configuration() const;
    // The pixels grabbed for each frame, in X root coordinates.
    QRect nativeSourceRect() const;
    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
