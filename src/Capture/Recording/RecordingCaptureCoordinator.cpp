/*
 * Runs one recording from its sources to its file writer, through the states idle, starting,
 * recording, finishing and finished. start() brings up the screen, the writer and the microphone
 * in that order and undoes them if a step fails or finish() comes in between. finish() stops the
 * sources, closes or discards the movie, and hands the outcome to settle(), which stores it once
 * and wakes the other callers waiting for it. The state, the flags of what has started and the
 * poster are shared between the callers and the sources' threads under m_stateLock, which is
 * released before handlers are called or work is awaited.
 */
#include "Capture/Recording/RecordingCaptureCoordinator.h"

#include "Capture/Recording/RecordingError.h"
#include "Utilities/CancellationError.h"
#include "Utilities/DetachedTask.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <algorithm>

// Every awaited task is a named local first: g++ 12 destroys a temporary in a co_await expression twice.

namespace {

// Blocking work of the pipeline, awaited off the caller's thread.
QCoro::Task<> runOnPool(QThreadPool& pool, std::function<void()> work)
{
    QCoro::Task<> running = DetachedTask::run<void>(pool, std::move(work));
    co_await std::move(running);
}

// A poster of its own, shown as ARGB: a frame's fourth byte may be as the display server left it (0), and the
// frame's buffer goes back to the stream instead of being held for the whole recording.
QImage opaqueCopy(const QImage& frame)
{
    // Null for an empty frame or when the memory cannot be had; performFinish() then turns to the
    // poster reader.
    QImage poster(frame.size(), QImage::Format_RGB32);
    if (poster.isNull())
        return {};
    // Converted only when needed, so that each pixel is one 32-bit word below: 0x00336699 becomes
    // 0xff336699.
    const QImage pixels = frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
        auto* to = reinterpret_cast<quint32*>(poster.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return poster;
}

}  // namespace

// start() and finish() call shared_from_this(), which throws unless a shared_ptr already owns the
// object, so a coordinator has to be made here.
std::shared_ptr<RecordingCaptureCoordinator> RecordingCaptureCoordinator::create(
    std::shared_ptr<ScreenRecordingSource> screenSource, std::shared_ptr<MicrophoneSource> microphoneSource,
    std::shared_ptr<RecordingFileWriting> fileWriter, QThreadPool& pool, PosterFrameReader posterFrameReader,
    LifecycleHandler onLifecycleStateChanged)
{
    return std::shared_ptr<RecordingCaptureCoordinator>(new RecordingCaptureCoordinator(std::move(screenSource),
        std::move(microphoneSource), std::move(fileWriter), pool, std::move(posterFrameReader),
        std::move(onLifecycleStateChanged)));
}

RecordingCaptureCoordinator::RecordingCaptureCoordinator(std::shared_ptr<ScreenRecordingSource> screenSource,
    std::shared_ptr<MicrophoneSource> microphoneSource, std::shared_ptr<RecordingFileWriting> fileWriter,
    QThreadPool& pool, PosterFrameReader posterFrameReader, LifecycleHandler onLifecycleStateChanged)
    : m_screenSource(std::move(screenSource))
    , m_microphoneSource(std::move(microphoneSource))
    , m_fileWriter(std::move(fileWriter))
    , m_pool(pool)
    , m_posterFrameReader(std::move(posterFrameReader))
    , m_onLifecycleStateChanged(std::move(onLifecycleStateChanged))
{
}

void RecordingCaptureCoordinator::setErrorHandler(ErrorHandler handler)
{
    // Held until the recording settles; settle() clears it, which also frees whatever the handler
    // captured.
    std::lock_guard lock(m_stateLock);
    m_errorHandler = std::move(handler);
}

RecordingLifecycleState RecordingCaptureCoordinator::lifecycleState() const
{
    std::lock_guard lock(m_stateLock);
    return m_lifecycleState;
}

// Called after m_stateLock is released, so the handler may ask for lifecycleState(). By then
// another thread may have moved the state on, which is why the state is passed along instead of
// being read here.
void RecordingCaptureCoordinator::notify(RecordingLifecycleState state) const
{
    if (m_onLifecycleStateChanged)
        m_onLifecycleStateChanged(state);
}

QCoro::Task<> RecordingCaptureCoordinator::start()
{
    // Passes once in a coordinator's life: finish() on an idle one moves it on as well, so a start
    // after that is refused too.
    if (!beginStart())
        throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::startedTwice));
    // The start keeps the coordinator alive, whoever lets go of it meanwhile.
    const std::shared_ptr<RecordingCaptureCoordinator> self = shared_from_this();
    // Before the sources start, so that an error during start-up is already forwarded. Frames that
    // come this early are turned away by takesFrame().
    attachCallbacks();
    std::exception_ptr failure;
    try {
        QCoro::Task<> screenStarting = m_screenSource->start();
        co_await std::move(screenStarting);
        {
            std::lock_guard lock(m_stateLock);
            // Set only once start() has succeeded: the rollback stops what is flagged here, and a
            // source that failed to start is not stopped.
            m_screenStarted = true;
        }
        // finish() may have been called during the wait. It only changes the state then, so each
        // awaited step is followed by this check, which undoes the steps so far and throws.
        QCoro::Task<> afterScreen = rollBackIfStartupWasInterrupted();
        co_await std::move(afterScreen);
        // The writer has been opening its encoders on its own thread meanwhile.
        QCoro::Task<> writerReady = m_fileWriter->waitUntilReady();
        co_await std::move(writerReady);
        QCoro::Task<> afterWriter = rollBackIfStartupWasInterrupted();
        co_await std::move(afterWriter);
        if (m_microphoneSource) {
            const std::shared_ptr<MicrophoneSource> microphone = m_microphoneSource;
            // The microphone's start() blocks until the sound server answers, so it runs on the
            // pool. The lambda holds the source itself and not the coordinator.
            QCoro::Task<> microphoneStarting = runOnPool(m_pool, [microphone]() { microphone->start(); });
            co_await std::move(microphoneStarting);
            {
                std::lock_guard lock(m_stateLock);
                m_microphoneStarted = true;
            }
            QCoro::Task<> afterMicrophone = rollBackIfStartupWasInterrupted();
            co_await std::move(afterMicrophone);
        }
        // Frames reach the writer once its encoders are open and the microphone hears: the movie begins with its
        // first frame, and its sound with it.
        {
            std::lock_guard lock(m_stateLock);
            m_writerTakesFrames = true;
        }
        // finish() can still slip in after the last check. commitStart() fails in that case, and
        // the rollback below treats it like any other interruption.
        if (commitStart())
            co_return;
        QCoro::Task<> afterCommit = rollBackIfStartupWasInterrupted();
        co_await std::move(afterCommit);
        throw CancellationError();
    } catch (...) {
        // Kept and handled after the block, because co_await is not allowed inside a catch
        // handler.
        failure = std::current_exception();
    }
    // False when the interruption has been rolled back and settled already; only the
    // CancellationError is left to pass on then. True for a step that failed by itself, even if
    // finish() was called during that step.
    if (!beginStartupRollback())
        std::rethrow_exception(failure);
    QCoro::Task<> stopping = stopStartedSources();
    co_await std::move(stopping);
    QCoro::Task<> cancelling = cancelWriter();
    co_await std::move(cancelling);
    // Whoever waits in finish() gets the same failure as the caller of start().
    settle(Outcome {std::nullopt, failure});
    std::rethrow_exception(failure);
}

bool RecordingCaptureCoordinator::beginStart()
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_lifecycleState != RecordingLifecycleState::idle)
            return false;
        m_lifecycleState = RecordingLifecycleState::starting;
    }
    notify(RecordingLifecycleState::starting);
    return true;
}

bool RecordingCaptureCoordinator::commitStart()
{
    {
        // Test and change share one lock, so a concurrent finish() finds either starting, and
        // leaves the clean-up to start(), or recording, and does the work itself.
        std::lock_guard lock(m_stateLock);
        if (m_lifecycleState != RecordingLifecycleState::starting)
            return false;
        m_lifecycleState = RecordingLifecycleState::recording;
    }
    notify(RecordingLifecycleState::recording);
    return true;
}

bool RecordingCaptureCoordinator::beginStartupRollback()
{
    {
        std::lock_guard lock(m_stateLock);
        // True means that the caller must clean up. In finishing that holds only while no outcome
        // is stored, so the sources are not stopped and the writer not cancelled a second time.
        switch (m_lifecycleState) {
        case RecordingLifecycleState::starting:
            m_lifecycleState = RecordingLifecycleState::finishing;
            break;
        case RecordingLifecycleState::finishing:
            return !m_terminalOutcome;
        default:
            return false;
        }
    }
    notify(RecordingLifecycleState::finishing);
    return true;
}

QCoro::Task<> RecordingCaptureCoordinator::rollBackIfStartupWasInterrupted()
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_lifecycleState == RecordingLifecycleState::starting)
            co_return;
    }
    // Somebody ended the recording while it was starting.
    if (beginStartupRollback()) {
        QCoro::Task<> stopping = stopStartedSources();
        co_await std::move(stopping);
        QCoro::Task<> cancelling = cancelWriter();
        co_await std::move(cancelling);
        // An outcome with neither result nor error: the finish() that interrupted the start
        // returns nothing, while start() itself throws CancellationError.
        settle(Outcome {});
    }
    throw CancellationError();
}

void RecordingCaptureCoordinator::attachCallbacks()
{
    // The coordinator owns the sources and the writer, and they hold these callbacks; a strong
    // reference would be a cycle that keeps all of them alive.
    const std::weak_ptr<RecordingCaptureCoordinator> weak = weak_from_this();
    const auto forward = [weak](std::exception_ptr error) {
        if (const std::shared_ptr<RecordingCaptureCoordinator> self = weak.lock())
            self->forwardPipelineError(error);
    };
    m_screenSource->setOnVideoSampleBuffer([weak](const VideoSampleBuffer& buffer) {
        const std::shared_ptr<RecordingCaptureCoordinator> self = weak.lock();
        if (self && self->takesFrame(buffer)) {
            // The poster is taken before the frame is handed on, from the first accepted frame
            // that has a picture.
            self->capturePosterFrameIfNeeded(buffer);
            self->m_fileWriter->appendVideoSampleBuffer(buffer);
        }
    });
    m_screenSource->setOnError(forward);
    if (m_microphoneSource) {
        // Sound passes without a gate like takesFrame(): the writer itself drops what was heard
        // before its first frame.
        m_microphoneSource->setOnAudioSampleBuffer([weak](const AudioSampleBuffer& buffer) {
            if (const std::shared_ptr<RecordingCaptureCoordinator> self = weak.lock())
                self->m_fileWriter->appendAudioSampleBuffer(buffer);
        });
        m_microphoneSource->setOnError(forward);
    }
    // A movie that can no longer be written ends the recording like a source that fails.
    m_fileWriter->setOnError(forward);
}

void RecordingCaptureCoordinator::detachCallbacks()
{
    m_screenSource->setOnVideoSampleBuffer({});
    m_screenSource->setOnError({});
    if (m_microphoneSource) {
        m_microphoneSource->setOnAudioSampleBuffer({});
        m_microphoneSource->setOnError({});
    }
    m_fileWriter->setOnError({});
}

QCoro::Task<> RecordingCaptureCoordinator::stopStartedSources()
{
    // First, so that errors raised by the stopping itself do not reach the error handler. The
    // writer's callback goes too: a failure in finishWriting() comes back through its exception or
    // summary instead.
    detachCallbacks();
    bool microphone = false;
    bool screen = false;
    {
        std::lock_guard lock(m_stateLock);
        // Read and cleared in one step, so a further call finds nothing left to stop.
        microphone = std::exchange(m_microphoneStarted, false);
        screen = std::exchange(m_screenStarted, false);
    }
    if (microphone) {
        const std::shared_ptr<MicrophoneSource> source = m_microphoneSource;
        QCoro::Task<> microphoneStopping = runOnPool(m_pool, [source]() { source->stop(); });
        co_await std::move(microphoneStopping);
    }
    if (screen) {
        QCoro::Task<> screenStopping = m_screenSource->stop();
        co_await std::move(screenStopping);
    }
}

QCoro::Task<> RecordingCaptureCoordinator::cancelWriter()
{
    const std::shared_ptr<RecordingFileWriting> writer = m_fileWriter;
    // cancelWriting() may block until the writer's queue has worked through what is ahead of it,
    // so it runs on the pool.
    QCoro::Task<> cancelling = runOnPool(m_pool, [writer]() { writer->cancelWriting(); });
    co_await std::move(cancelling);
}

QCoro::Task<std::optional<RecordingResult>> RecordingCaptureCoordinator::finish(bool discard)
{
    const std::shared_ptr<RecordingCaptureCoordinator> self = shared_from_this();
    bool performs = false;
    bool changed = false;
    {
        std::lock_guard lock(m_stateLock);
        // Exactly one caller does the finishing: the one that finds the state idle or recording.
        // The others wait for its outcome, or for that of the start's rollback, and their own
        // `discard` has no effect.
        switch (m_lifecycleState) {
        case RecordingLifecycleState::idle:
        case RecordingLifecycleState::recording:
            performs = true;
            changed = true;
            break;
        case RecordingLifecycleState::starting:
            // The start notices at its next check and settles the outcome; such a recording never has a movie.
            changed = true;
            break;
        case RecordingLifecycleState::finishing:
        case RecordingLifecycleState::finished:
            break;
        }
        if (changed)
            m_lifecycleState = RecordingLifecycleState::finishing;
    }
    if (changed)
        notify(RecordingLifecycleState::finishing);
    if (!performs) {
        QCoro::Task<std::optional<RecordingResult>> waiting = awaitTerminalOutcome();
        co_return co_await std::move(waiting);
    }

    Outcome outcome;
    try {
        QCoro::Task<std::optional<RecordingResult>> finishing = performFinish(discard);
        outcome.result = co_await std::move(finishing);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // Settled before the error is thrown, so the waiting callers get the same result or failure as
    // this one.
    settle(outcome);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.result;
}

bool RecordingCaptureCoordinator::takesFrame(const VideoSampleBuffer& buffer)
{
    std::lock_guard lock(m_stateLock);
    if (!m_writerTakesFrames)
        return false;
    // The writer keeps only frames with a picture, each shown until the next.
    if (!buffer.image.isNull()) {
        const qint64 time = buffer.presentationTimeNanoseconds;
        // Only a later time gives an interval; a repeated or earlier one leaves the last interval
        // in use. Frames at 1000 and 1033 ms give 33 ms, so deliverSoundOfTheLastFrame() asks for
        // sound up to 1066 ms.
        if (m_lastFrameTime && time > *m_lastFrameTime)
            m_frameInterval = time - *m_lastFrameTime;
        m_lastFrameTime = time;
    }
    return true;
}

QCoro::Task<> RecordingCaptureCoordinator::deliverSoundOfTheLastFrame()
{
    bool microphone = false;
    std::optional<qint64> pictureEnd;
    {
        std::lock_guard lock(m_stateLock);
        // Closing the gate and reading the last frame's time under one lock fixes the end of the
        // picture: no later frame can be accepted past it.
        m_writerTakesFrames = false;
        microphone = m_microphoneStarted;
        if (m_lastFrameTime)
            pictureEnd = *m_lastFrameTime + m_frameInterval;
    }
    if (!microphone || !pictureEnd)
        co_return;
    // The sound server hands sound over in blocks of its latency: what was heard while the last frame showed may
    // still be there when Stop comes, and the movie would end in silence without it.
    const std::shared_ptr<MicrophoneSource> source = m_microphoneSource;
    try {
        QCoro::Task<> delivering = runOnPool(m_pool, [source, end = *pictureEnd]() { source->deliverUntil(end); });
        co_await std::move(delivering);
    } catch (...) {
        // The movie is kept with the sound it has.
    }
}

QCoro::Task<std::optional<RecordingResult>> RecordingCaptureCoordinator::performFinish(bool discard)
{
    // Must come before stopStartedSources(), which detaches the audio callback this sound arrives
    // through. A discarded recording has no use for it.
    if (!discard) {
        QCoro::Task<> delivering = deliverSoundOfTheLastFrame();
        co_await std::move(delivering);
    }
    QCoro::Task<> stopping = stopStartedSources();
    co_await std::move(stopping);
    if (discard) {
        QCoro::Task<> cancelling = cancelWriter();
        co_await std::move(cancelling);
        co_return std::nullopt;
    }
    RecordingFileWriteSummary summary;
    std::exception_ptr failure;
    try {
        QCoro::Task<RecordingFileWriteSummary> writing = m_fileWriter->finishWriting();
        summary = co_await std::move(writing);
    } catch (...) {
        // Carried out of the handler, since cancelling the writer has to be awaited and that
        // cannot be done inside a catch.
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> cancellingAfterFailure = cancelWriter();
        co_await std::move(cancellingAfterFailure);
        std::rethrow_exception(failure);
    }

    QImage poster;
    {
        std::lock_guard lock(m_stateLock);
        poster = m_posterFrame;
    }
    // Reached when no frame could be copied. The reader gets the path of the finished movie, and a
    // reader that throws counts as one that found no picture.
    if (poster.isNull() && m_posterFrameReader) {
        const PosterFrameReader reader = m_posterFrameReader;
        const QString path = summary.filePath;
        try {
            std::function<QImage()> read = [reader, path]() { return reader(path); };
            QCoro::Task<QImage> reading = DetachedTask::run<QImage>(m_pool, std::move(read));
            poster = co_await std::move(reading);
        } catch (...) {
            poster = QImage();
        }
    }
    // The finished movie stays where it is.
    if (poster.isNull())
        throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::posterFrameUnavailable));
    RecordingResult result {summary.filePath, poster, summary.duration, summary.hadAudioTrack};
    result.expectedVideoFrames = summary.expectedVideoFrames;
    // Never negative, even for a writer whose summary has more written than expected frames; 901
    // expected and 895 written give 6.
    result.droppedVideoFrames = std::max<qint64>(0, summary.expectedVideoFrames - summary.writtenVideoFrames);
    result.cutShortBecause = summary.cutShortBecause;
    co_return result;
}

QCoro::Task<std::optional<RecordingResult>> RecordingCaptureCoordinator::awaitTerminalOutcome()
{
    std::shared_ptr<QPromise<void>> waiter;
    {
        std::lock_guard lock(m_stateLock);
        // The outcome is looked up and the waiter added under the lock settle() takes, so an
        // outcome stored in between cannot be missed and leave this caller waiting for good.
        if (!m_terminalOutcome) {
            waiter = std::make_shared<QPromise<void>>();
            waiter->start();
            m_terminalWaiters.push_back(waiter);
        }
    }
    if (waiter) {
        QFuture<void> settled = waiter->future();
        co_await settled;
    }
    Outcome outcome;
    {
        std::lock_guard lock(m_stateLock);
        // Safe to read without a further test: either it was there above, or settle() stored it
        // before finishing the waiter's promise, and it is not cleared afterwards.
        outcome = *m_terminalOutcome;
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.result;
}

void RecordingCaptureCoordinator::settle(Outcome outcome)
{
    std::vector<std::shared_ptr<QPromise<void>>> waiters;
    {
        std::lock_guard lock(m_stateLock);
        // The first outcome stands; a later call neither replaces it nor reports finished again.
        if (m_terminalOutcome)
            return;
        m_lifecycleState = RecordingLifecycleState::finished;
        m_terminalOutcome = std::move(outcome);
        m_errorHandler = {};
        waiters = std::exchange(m_terminalWaiters, {});
    }
    notify(RecordingLifecycleState::finished);
    // Outside the lock, because each woken caller takes m_stateLock to read the outcome.
    for (const std::shared_ptr<QPromise<void>>& waiter : waiters)
        waiter->finish();
}

void RecordingCaptureCoordinator::capturePosterFrameIfNeeded(const VideoSampleBuffer& buffer)
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_didCapturePosterFrame || buffer.image.isNull())
            return;
        // Set before the copy, so the lock is not held while a whole frame is copied. A copy that
        // fails is not tried again with the next frame.
        m_didCapturePosterFrame = true;
    }
    // Frames come one at a time on the source's thread: this is the only copy made.
    QImage poster = opaqueCopy(buffer.image);
    std::lock_guard lock(m_stateLock);
    m_posterFrame = std::move(poster);
}

void RecordingCaptureCoordinator::forwardPipelineError(std::exception_ptr error)
{
    // Leaves the lifecycle alone: ending the recording is up to the handler. It is called on the
    // thread of the source or writer that failed, outside the lock, so it can call back into the
    // coordinator. Without a handler the error is dropped.
    ErrorHandler handler;
    {
        std::lock_guard lock(m_stateLock);
        if (m_lifecycleState == RecordingLifecycleState::finished)
            return;
        handler = m_errorHandler;
    }
    if (handler)
        handler(error);
}
