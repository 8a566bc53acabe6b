/*
 * Runs a display stream over one screen region and keeps its newest changed picture for others to
 * poll. Frames come in on the output queue through the stream callbacks, are compared with the one
 * before, stored under `m_lock` with the next id, and announced by `arrived`. Readers take
 * picture, id and stop error under the same lock.
 */
#include "Capture/Scrolling/ScrollingRegionStream.h"

#include "Capture/CaptureError.h"
#include "Capture/DisplayStream.h"
#include "Capture/StreamStartup.h"
#include "Capture/StreamConfiguration.h"
#include "Utilities/SamePixels.h"
#include "Utilities/SerialQueue.h"

#include <algorithm>

ScrollingRegionStream::ScrollingRegionStream(PlatformBackend& platform, const Screens& screens, Screen screen,
                                             QRectF regionFrame, qint64 frameRate)
    : m_platform(platform)
    , m_screens(screens)
    , m_screen(std::move(screen))
    , m_regionFrame(regionFrame)
    , m_frameRate(std::max<qint64>(frameRate, 1))
    , m_outputQueue(std::make_shared<SerialQueue>(QStringLiteral("app.vellumix.Vellumix.scrolling.region-stream")))
{
}

ScrollingRegionStream::~ScrollingRegionStream()
{
    if (m_stream)
        m_stream->stopCapture();
}

QCoro::Task<> ScrollingRegionStream::start()
{
    const QRectF screenFrame = m_screen.frame;
    const QRectF region = m_regionFrame;
    const double frameRate = double(m_frameRate);
    // Captures copies, not `this`, so building the configuration does not depend on this object's
    // fields.
    StreamStartup::MakeConfiguration configuration = [screenFrame, region, frameRate](const ContentFilter& filter) {
        return StreamConfiguration::scrollingRegion(
            filter, StreamConfiguration::displayLocalTopLeft(region, screenFrame), frameRate);
    };
    QCoro::Task<std::unique_ptr<DisplayStream>> starting = StreamStartup::startedDisplayStream(
        m_platform, m_screens, m_screen, static_cast<StreamOutput*>(this), m_outputQueue, CaptureError::noDisplay(), std::move(configuration));
    // If start-up throws, `m_stream` stays null, and `stop` and the destructor have nothing to
    // end.
    m_stream = co_await std::move(starting);
}

QCoro::Task<> ScrollingRegionStream::stop()
{
    if (!m_stream)
        co_return;
    m_stream->stopCapture();
    m_stream.reset();
    // Only the pictures go: the id counts on and a recorded stop error stays readable.
    std::lock_guard lock(m_lock);
    m_latestBuffer = QImage();
    m_lastReceived = QImage();
}

std::optional<ScrollingFrame> ScrollingRegionStream::latestFrame() const
{
    std::lock_guard lock(m_lock);
    // Null until the first frame is kept, and again after `stop`.
    if (m_latestBuffer.isNull())
        return std::nullopt;
    return ScrollingFrame{m_latestBuffer, m_latestFrameID};
}

std::exception_ptr ScrollingRegionStream::stopError() const
{
    std::lock_guard lock(m_lock);
    return m_stopError;
}

void ScrollingRegionStream::receive(const QImage& frame)
{
    if (frame.isNull())
        return;
    // The comparison runs outside the lock: only this queue writes m_lastReceived.
    const QImage previous = [&] {
        std::lock_guard lock(m_lock);
        return m_lastReceived;
    }();
    if (samePixels(previous, frame))
        return;
    {
        // Picture and id change under one lock, so a reader never pairs one with the other's
        // predecessor. After id 5, an equal frame leaves 5 and signals nothing; a changed one
        // makes it 6.
        std::lock_guard lock(m_lock);
        m_lastReceived = frame;
        m_latestBuffer = frame;
        ++m_latestFrameID;
    }
    // Emitted with the lock released: a directly connected listener may call `latestFrame`, which
    // takes the same non-recursive mutex.
    emit m_arrivals.arrived();
}

void ScrollingRegionStream::receiveStop(const QString& reason)
{
    {
        std::lock_guard lock(m_lock);
        m_stopError = std::make_exception_ptr(CaptureError::captureFailed(reason));
    }
    // Signals without a new frame, so that whoever waits for one wakes and can find the error.
    emit m_arrivals.arrived();
}

void ScrollingRegionStream::streamDidOutputFrame(DisplayStream&, const StreamFrame& frame)
{
    receive(frame.image);
}

void ScrollingRegionStream::streamDidStopWithError(DisplayStream&, const QString& error)
{
    receiveStop(error);
}
