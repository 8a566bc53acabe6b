#pragma once

#include <QImage>
#include <QString>

#include <memory>

class DisplayStream;

// One frame of a display stream: 32-bit pixels laid out as Format_RGB32, in memory order B, G, R and a fourth
// byte that is not always 0xff (a frame may be the grabber's memory as the display server filled it): whoever
// shows or keeps a frame as ARGB sets it. The frame occupies one place of the stream's queue until the last copy
// of it is released; its image's buffer belongs to the stream and is reused once the last copy of the image is
// gone.
struct StreamFrame {
    QImage image;
    qint64 timestampNanoseconds = 0;  // monotonic clock
    std::shared_ptr<void> queueSlot;
};

// Receives a stream's frames on the queue it was added with, and hears when the stream stops on its own.
class StreamOutput
{
public:
    virtual ~StreamOutput() = default;
    virtual void streamDidOutputFrame(DisplayStream& stream, const StreamFrame& frame) = 0;
    // The stream ended because of `error` (the X server went away, the screen could no longer be read).
    virtual void streamDidStopWithError(DisplayStream& stream, const QString& error)
    {
        (void)stream;
        (void)error;
    }
};
