/*
 * Records an area of one screen by running a display stream and passing its output to two
 * replaceable handlers. start() builds the configuration and keeps the stream, whose frames and
 * errors then come back through the streamDid callbacks, and stop() ends and discards it. The
 * handlers are shared between setters and callbacks, so a mutex guards each access to them.
 */
#include "Capture/Recording/DisplayScreenRecordingSource.h"

#include "Capture/CaptureError.h"
#include "Capture/DesktopAnswerWait.h"
#include "Capture/DisplayStream.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/StreamConfiguration.h"
#include "Capture/StreamStartup.h"
#include "Platform/LogCategories.h"
#include "Utilities/SerialQueue.h"

#include <algorithm>

DisplayScreenRecordingSource::DisplayScreenRecordingSource(PlatformBackend& platform, const Screens& screens, Screen screen,
                                                           QRectF selectionFrame, int frameRate, bool showsCursor)
    : m_platform(platform)
    , m_screens(screens)
    , m_screen(std::move(screen))
    , m_selectionFrame(selectionFrame)
    , m_frameRate(std::max(1, frameRate))
    , m_showsCursor(showsCursor)
    , m_outputQueue(std::make_shared<SerialQueue>(QStringLiteral("app.vellumix.Vellumix.recording.screen-source")))
{
}

DisplayScreenRecordingSource::~DisplayScreenRecordingSource()
{
    // Covers destruction without a preceding stop(); after stop() the pointer is already null.
    if (m_stream)
        m_stream->stopCapture();
}

StreamConfiguration DisplayScreenRecordingSource::configuration(const QRectF& screenFrame, double backingScaleFactor,
                                                                const QRectF& selectionFrame, int frameRate, bool showsCursor)
{
    // The selection is converted to the display's own top-left coordinates, relative to the
    // normalized screen frame.
    return StreamConfiguration::recordingArea(StreamConfiguration::displayLocalTopLeft(selectionFrame, screenFrame.normalized()),
                                              backingScaleFactor, frameRate, showsCursor);
}

void DisplayScreenRecordingSource::setOnVideoSampleBuffer(VideoHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_onVideoSampleBuffer = std::move(handler);
}

void DisplayScreenRecordingSource::setOnError(ErrorHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_onError = std::move(handler);
}

QCoro::Task<> DisplayScreenRecordingSource::start()
{
    const StreamConfiguration wanted = configuration(m_screen.frame, m_screen.backingScaleFactor, m_selectionFrame,
                                                     m_frameRate, m_showsCursor);
    // The configuration is worked out beforehand and captured by value, so the filter passed in
    // has no influence on it.
    StreamStartup::MakeConfiguration makeConfiguration = [wanted](const ContentFilter&) { return wanted; };
    // As a local of the coroutine, this scope lasts across the co_await below and ends when
    // start() finishes or throws.
    const DesktopAnswerWait::Scope waiting(m_answerWait);
    QCoro::Task<std::unique_ptr<DisplayStream>> starting = StreamStartup::startedDisplayStream(
        m_platform, m_screens, m_screen, static_cast<StreamOutput*>(this), m_outputQueue, RecordingError::noDisplay(),
        std::move(makeConfiguration));
    // The member is assigned only once startup succeeds; if it throws on a first start, m_stream
    // stays null and stop() has nothing to do.
    m_stream = co_await std::move(starting);
}

QCoro::Task<> DisplayScreenRecordingSource::stop()
{
    if (!m_stream)
        co_return;
    m_stream->stopCapture();
    // The count has to be read before the reset below destroys the stream.
    if (const qint64 missed = m_stream->droppedFrames(); missed > 0)
        qCWarning(lcCapture, "recording: the screen stream missed %lld frames", qlonglong(missed));
    m_stream.reset();
}

void DisplayScreenRecordingSource::streamDidOutputFrame(DisplayStream&, const StreamFrame& frame)
{
    VideoHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it can set a new
        // handler without deadlocking. A frame already past this point still goes to the old one.
        std::lock_guard lock(m_handlerMutex);
        handler = m_onVideoSampleBuffer;
    }
    if (handler)
        handler(VideoSampleBuffer {frame.image, frame.timestampNanoseconds});
}

void DisplayScreenRecordingSource::streamDidStopWithError(DisplayStream&, const QString& error)
{
    ErrorHandler handler;
    {
        std::lock_guard lock(m_handlerMutex);
        handler = m_onError;
    }
    // The handler receives the stream's message as an exception pointer, and m_stream is left in
    // place until stop() or destruction.
    if (handler)
        handler(std::make_exception_ptr(CaptureError::captureFailed(error)));
}
