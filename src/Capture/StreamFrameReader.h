#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class ScreenGrabber;
class StreamFrameBuffers;

// Reads a stream's frames, at the output's size, from its source rectangle on the screen. A source a pixel longer
// or shorter than the output (the even sizes of recordings) is read straight into the frame: the extra pixel is
// cut, a missing one repeats the source's last column or row, so nothing beyond the source gets in. Any other
// source is read whole and scaled.
//
// Frames are read into a few buffers used again: the grabber's own where it keeps memory for frames (X11's shared
// segments, handed on without a copy), else ours (StreamFrameBuffers). Lives on the stream's thread.
class StreamFrameReader
{
public:
    // `bufferLimit` frames at most are held at once; `inPlace` allows frames that are the grabber's own memory.
    StreamFrameReader(ScreenGrabber& grabber, const QRect& source, const QSize& outputSize, int bufferLimit,
                      bool inPlace);

    // The next frame; a null image when all buffers are held. Throws PlatformCaptureError.
    QImage read();
    // The rectangle read for a frame, in root pixels.
    QRect readRect() const;
    // The part of `frame`, the last one read, that holds the pixels of readRect() as they were read.
    QImage readPart(const QImage& frame) const;

private:
    ScreenGrabber& m_grabber;
    QRect m_source;
    QSize m_outputSize;
    int m_bufferLimit;
    // The part of the source read straight into a frame; nothing when frames are scaled.
    std::optional<QRect> m_direct;
    bool m_inPlace;
    std::shared_ptr<StreamFrameBuffers> m_buffers;
    QImage m_scaledFrom;  // the whole source, when frames are scaled from it
};
