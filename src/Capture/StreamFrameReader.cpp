#include "Capture/StreamFrameReader.h"

#include "Capture/StreamFrameBuffers.h"
#include "Platform/ScreenGrabber.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of the source that is grabbed straight into a frame of the output size, when the two differ by a pixel
// at most in each direction (the even sizes of recordings): a longer source is cut at the right and bottom, a
// shorter one leaves its last column and row to be repeated, so that nothing beyond the source (our own outline
// around a recorded area) gets into the frame. Nothing when the frame must be scaled.
std::optional<QRect> directGrab(const QRect& source, const QSize& output)
{
    const auto fits = [](int length, int wanted) { return length - wanted >= -1 && length - wanted <= 1; };
    if (!fits(source.width(), output.width()) || !fits(source.height(), output.height()))
        return std::nullopt;
    return QRect(source.topLeft(), source.size().boundedTo(output));
}

// Grabs `rect` into the top-left of `frame`, which is at least as large. A grabber that hands over an image of its
// own instead of filling the one given is copied from.
void grabIntoFrame(ScreenGrabber& grabber, const QRect& rect, QImage& frame)
{
    if (rect.size() == frame.size()) {
        grabber.grabInto(rect, frame);
        return;
    }
    QImage view(frame.bits(), rect.width(), rect.height(), frame.bytesPerLine(), QImage::Format_RGB32);
    const uchar* const pixels = view.constBits();
    grabber.grabInto(rect, view);
    if (view.constBits() == pixels)
        return;
    const QImage own = view.format() == QImage::Format_RGB32 ? view : view.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(frame.scanLine(y), own.constScanLine(y), std::size_t(rect.width()) * 4);
}

// Repeats the last grabbed column and row of `frame` into the ones the grab left empty.
void repeatEdges(QImage& frame, const QSize& grabbed)
{
    if (grabbed.width() < frame.width()) {
        for (int y = 0; y < grabbed.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
            std::fill(row + grabbed.width(), row + frame.width(), row[grabbed.width() - 1]);
        }
    }
    for (int y = grabbed.height(); y < frame.height(); ++y)
        std::memcpy(frame.scanLine(y), frame.constScanLine(grabbed.height() - 1), std::size_t(frame.width()) * 4);
}

}  // namespace

StreamFrameReader::StreamFrameReader(ScreenGrabber& grabber, const QRect& source, const QSize& outputSize,
                                     int bufferLimit, bool inPlace)
    : m_grabber(grabber)
    , m_source(source)
    , m_outputSize(outputSize)
    , m_bufferLimit(bufferLimit)
    , m_direct(directGrab(source, outputSize))
    // A frame of the source's own size is the grabber's memory itself where it keeps some for frames.
    , m_inPlace(inPlace && m_direct && m_direct->size() == outputSize)
    , m_buffers(StreamFrameBuffers::create(bufferLimit))
{
}

QImage StreamFrameReader::read()
{
    if (!m_direct) {
        m_grabber.grabInto(m_source, m_scaledFrom);
        return m_scaledFrom.scaled(m_outputSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (m_inPlace) {
        std::optional<QImage> kept = m_grabber.grabStreamFrame(*m_direct, m_bufferLimit);
        m_inPlace = kept.has_value();
        if (kept)
            return std::move(*kept);
    }
    QImage frame = m_buffers->take(m_outputSize);
    if (!frame.isNull()) {
        grabIntoFrame(m_grabber, *m_direct, frame);
        repeatEdges(frame, m_direct->size());
    }
    return frame;
}

QRect StreamFrameReader::readRect() const
{
    return m_direct ? *m_direct : m_source;
}

QImage StreamFrameReader::readPart(const QImage& frame) const
{
    if (!m_direct)
        return m_scaledFrom;
    if (m_direct->size() == m_outputSize)
        return frame;
    return QImage(frame.constBits(), m_direct->width(), m_direct->height(), frame.bytesPerLine(), frame.format());
}
