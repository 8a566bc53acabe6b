#pragma once

#include "Capture/ContentFilter.h"
#include "Capture/StreamConfiguration.h"

#include <QCoroTask>
#include <QRect>

#include <memory>

class PlatformBackend;
class SerialQueue;
class StreamOutput;

// A running capture of one display: a thread of its own, with its own grabber from the platform, grabs the
// configured source rectangle on a clock of the minimum frame interval and hands BGRA frames to the output on the
// output's queue. At most `queueDepth` frames wait for the output at once; later ones are dropped until the
// output releases one. The cursor is drawn in when the configuration shows it. The platform outlives the stream.
// Where the compositor hands over its pictures (a Wayland screen-sharing stream), the thread reads a new one as it
// arrives, within half an interval of its tick, rather than at the tick itself; with none new it reads the last
// one again, so that a still screen or a stalled stream keeps the stream's rate.
//
// Frames are grabbed into a few buffers the stream keeps and uses again, not into new memory each time: the
// grabber's own where it keeps memory for frames (X11's shared segments, handed on without a copy), else the
// stream's (StreamFrameBuffers). A frame's image stays valid, and its pixels unchanged, for as long as the consumer (or anyone it gave
// a copy to) holds it: its buffer is reused only after the last copy is released. A consumer that keeps frames
// beyond the queue's depth plus a few makes the stream drop frames, never overwrite one.
//
// A source a pixel longer or shorter than the output (the even sizes of recordings) is not scaled: the extra pixel
// is cut, a missing one repeats the source's last column or row, so nothing beyond the source gets in.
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
    // Ticks of the clock that handed nothing on: a grab still under way, a full queue, all buffers held. Ticks
    // whose pixels were not confirmed (`confirmsChangedFrames`) are not counted.
    qint64 droppedFrames() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
