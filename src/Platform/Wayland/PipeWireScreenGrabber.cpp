/*
 * Serves rectangles given in root pixels from the latest frame of a video stream. A grab waits for
 * the first frame, moves the rectangle into the stream's own coordinates, and then copies it
 * directly or, when frame and placement differ in size, copies the matching frame pixels and
 * scales them. Failures of the wait, the stream or the copy surface as PlatformCaptureError.
 */
#include "Platform/Wayland/PipeWireScreenGrabber.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PipeWireFrameConsumer.h"

PipeWireScreenGrabber::PipeWireScreenGrabber(std::unique_ptr<PipeWireFrameConsumer> frames, QRect placement,
                                             std::chrono::milliseconds firstFrameTimeout)
    : m_frames(std::move(frames))
    , m_placement(placement)
    , m_firstFrameTimeout(firstFrameTimeout)
{
}

PipeWireScreenGrabber::~PipeWireScreenGrabber() = default;

void PipeWireScreenGrabber::waitForFirstFrame()
{
    // Only a success is remembered, so after a timeout the next call waits the full time again.
    if (m_hadFrame)
        return;
    if (!m_frames->waitForFirstFrame(m_firstFrameTimeout)) {
        const QString error = m_frames->error();
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   error.isEmpty() ? QStringLiteral("the shared screen sent no picture within %1 s")
                                                         .arg(double(m_firstFrameTimeout.count()) / 1000)
                                                   : error);
    }
    m_hadFrame = true;
}

QRect PipeWireScreenGrabber::screenRect()
{
    if (!m_placement.isEmpty())
        return m_placement;
    waitForFirstFrame();
    return QRect(m_placement.topLeft(), m_frames->frameSize());
}

QImage PipeWireScreenGrabber::grab(const QRect& rect)
{
    QImage image;
    grabInto(rect, image);
    return image;
}

void PipeWireScreenGrabber::grabInto(const QRect& rect, QImage& target)
{
    waitForFirstFrame();
    // Once a frame has arrived the wait returns at once, so a stream that fails later is noticed
    // only here.
    if (const QString error = m_frames->error(); !error.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, error);
    const QSize frame = m_frames->frameSize();
    const QSize logical = m_placement.isEmpty() ? frame : m_placement.size();
    const QRect local = rect.translated(-m_placement.topLeft());
    if (!QRect(QPoint(0, 0), logical).contains(local))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the area lies outside the shared screen"));
    if (frame == logical) {
        // The size was read in a separate call, so a smaller frame may have come in since; the
        // copy then refuses the rectangle.
        if (!m_frames->copyLatest(local, target))
            throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                       QStringLiteral("the shared screen changed size"));
        return;
    }
    const double scaleX = double(frame.width()) / logical.width();
    const double scaleY = double(frame.height()) / logical.height();
    // With a 1920 x 1080 placement and 2880 x 1620 frames the scale is 1.5: x 101 becomes 151 and
    // width 33 becomes 49. The minimum of 1 keeps a thin area from vanishing when frames are
    // smaller than the placement.
    const QRect scaled = QRect(QPoint(int(local.x() * scaleX), int(local.y() * scaleY)),
                               QSize(std::max(1, int(local.width() * scaleX)), std::max(1, int(local.height() * scaleY))))
                             .intersected(QRect(QPoint(0, 0), frame));
    QImage pixels;
    if (!m_frames->copyLatest(scaled, pixels))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, QStringLiteral("the shared screen changed size"));
    target = pixels.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PipeWireScreenGrabber::grabWindow(quint32, const QSize&, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("single windows cannot be read from a shared screen in a Wayland session");
    return {};
}

bool PipeWireScreenGrabber::reportsNewPictures(std::function<void()> arrived)
{
    // The handler runs on the PipeWire thread, so it must be fit to be called from there.
    m_frames->setArrivalHandler(std::move(arrived));
    return true;
}
