#pragma once

#include <QImage>
#include <QSize>

#include <memory>

// The pixel buffers of one stream's frames, made once and used again: a buffer goes back to the set when the last
// image over it is released (a copy handed on to an encoder's queue included), on whatever thread that happens,
// and is handed out again only then. A frame thus costs no fresh memory, whose pages the system would have to
// clear one by one, and is never overwritten while anyone still holds it. The buffers are freed when the set and
// the last image over one of them are gone. Thread-safe.
class StreamFrameBuffers
{
public:
    // At most `limit` buffers (at least 1).
    static std::shared_ptr<StreamFrameBuffers> create(int limit);
    ~StreamFrameBuffers();
    StreamFrameBuffers(const StreamFrameBuffers&) = delete;
    StreamFrameBuffers& operator=(const StreamFrameBuffers&) = delete;

    // A Format_RGB32 image of `size` over a free buffer, its pixels as the buffer's last frame left them; a null
    // image when all `limit` buffers are held.
    QImage take(const QSize& size);
    // Buffers made so far.
    int bufferCount() const;

private:
    struct Shared;
    explicit StreamFrameBuffers(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> m_shared;
};
