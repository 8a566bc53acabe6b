#include "Capture/DisplayStreamLoop.h"

#include "Capture/StreamWake.h"
#include "Platform/CursorReader.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

// How long after a changed grab the confirming one is taken: long enough for the rest of a redraw the X server
// already holds to be drawn, short enough that a smooth-scrolling animation (a new picture every 16 ms) usually
// still shows the same picture.
constexpr std::chrono::milliseconds confirmationDelay{3};

// Frames wait in the queue, then in the consumer's own (an encoder's), one may be kept (a poster): a few buffers
// beyond the queue's depth cover them all; a stream whose consumers hold even more drops frames.
constexpr int buffersBeyondQueue = 6;

std::chrono::nanoseconds frameInterval(const StreamConfiguration& configuration)
{
    return std::chrono::nanoseconds(qint64(std::llround(configuration.minimumFrameInterval.value_or(1.0 / 60.0) * 1e9)));
}

}  // namespace

DisplayStreamLoop::DisplayStreamLoop(PlatformBackend& platform, const StreamConfiguration& configuration,
                                     const QRect& source, Outlet outlet, std::stop_token stop)
    : m_outlet(std::move(outlet))
    , m_wake(std::make_shared<StreamWake>(std::move(stop)))
    , m_grabber(configuration.showsCursor ? platform.openStreamGrabberDrawingPointer() : platform.openStreamGrabber())
    // A compositor's stream says when it has a new picture: the thread wakes for it rather than reading at the
    // tick a picture that may be about to be replaced. It sends whole pictures, never one caught halfway through a
    // redraw, so they need no confirming.
    , m_picturesArrive(m_grabber->reportsNewPictures([wake = m_wake] { wake->notePicture(); }))
    , m_confirms(configuration.confirmsChangedFrames && !m_picturesArrive)
    , m_cursorReader(configuration.showsCursor ? platform.openCursorReader() : nullptr)
    , m_source(source)
    , m_outputSize(configuration.width, configuration.height)
    , m_queueDepth(std::max(1, configuration.queueDepth))
    // Frames that are compared for changes are read into buffers of our own, whose pixels are all opaque like
    // the confirming read's.
    , m_reader(*m_grabber, source, m_outputSize, m_queueDepth + buffersBeyondQueue, !configuration.confirmsChangedFrames)
    , m_clock(frameInterval(configuration), std::chrono::steady_clock::now())
{
}

DisplayStreamLoop::~DisplayStreamLoop() = default;

void DisplayStreamLoop::run()
{
    while (!m_wake->stopRequested()) {
        if (!tick())
            return;
        waitForNextTick();
    }
    if (m_first)
        m_outlet.started(PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                              QStringLiteral("the stream was stopped while starting")));
}

bool DisplayStreamLoop::tick()
{
    countMissedTicks();
    // Nothing is grabbed for a frame that could not be handed on anyway (the first one tells that reading works).
    const bool wanted = m_framesInQueue->load() < m_queueDepth;
    QImage frame;
    bool confirmed = true;
    try {
        frame = grab(wanted);
        confirmed = confirm(frame);
    } catch (const PlatformCaptureError& failure) {
        if (m_first)
            m_outlet.started(failure);
        else
            m_outlet.stoppedWithError(failure.reason());
        return false;
    }
    if (std::exchange(m_first, false))
        m_outlet.started(std::nullopt);
    handOn(std::move(frame), wanted, confirmed);
    return true;
}

void DisplayStreamLoop::countMissedTicks()
{
    if (const qint64 missed = m_clock.advance(std::chrono::steady_clock::now()))
        m_outlet.droppedFrames->fetch_add(missed);
}

QImage DisplayStreamLoop::grab(bool wanted)
{
    return wanted || m_first ? m_reader.read() : QImage();
}

bool DisplayStreamLoop::confirm(const QImage& frame)
{
    if (frame.isNull() || !m_confirms)
        return true;
    return m_confirmation.confirms(frame, m_reader.readPart(frame), [this](QImage& again) {
        m_wake->sleepUntil(std::chrono::steady_clock::now() + confirmationDelay);
        m_grabber->grabInto(m_reader.readRect(), again);
    });
}

void DisplayStreamLoop::handOn(QImage frame, bool wanted, bool confirmed)
{
    const auto now = std::chrono::steady_clock::now();
    // A consumer that lags does not make frames pile up: this one is dropped.
    if (frame.isNull() || !wanted) {
        m_outlet.droppedFrames->fetch_add(1);
        return;
    }
    if (!confirmed)
        return;
    drawCursor(frame);
    StreamFrame delivered;
    delivered.image = std::move(frame);
    delivered.timestampNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::shared_ptr<std::atomic<int>> counter = m_framesInQueue;
    counter->fetch_add(1);
    delivered.queueSlot = std::shared_ptr<void>(new char, [counter](void* slot) {
        delete static_cast<char*>(slot);
        counter->fetch_sub(1);
    });
    m_outlet.handOn(std::move(delivered));
}

void DisplayStreamLoop::drawCursor(QImage& frame)
{
    if (!m_cursorReader)
        return;
    const std::optional<CursorImage> cursor = m_cursorReader->current();
    if (!cursor)
        return;
    // The frame is this loop's own by now: the pointer is drawn into it in place.
    if (frame.format() != QImage::Format_RGB32)
        frame = frame.convertToFormat(QImage::Format_RGB32);
    if (m_outputSize.width() == std::max(1, m_source.width()))
        cursor->drawOver(frame, m_source.topLeft());
}

void DisplayStreamLoop::waitForNextTick()
{
    const StreamTickClock::TimePoint next = m_clock.nextTick();
    if (!m_wake->sleepUntil(next) || !m_picturesArrive)
        return;
    // A picture that came since the last read is read at the tick; otherwise the next one is read as it arrives,
    // within half an interval, and the last one again when none comes: the stream keeps its rate either way.
    m_wake->awaitPicture(next + m_clock.interval() / 2);
}
