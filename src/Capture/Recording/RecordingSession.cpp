/*
 * Drives a recording through its states with coroutines on the main thread. run() starts the
 * start-up as a task of its own and then waits for one outcome, which a stop, a pipeline error or
 * a failed start delivers through completeSession(). The lifecycle state is the only lock: whoever
 * moves it to finishing first owns the ending, and the others see the changed state and return.
 * Capture and writer threads never touch the session directly; their errors are queued to the main
 * thread. The coroutines take the session as a shared pointer, which keeps it alive while they are
 * suspended.
 */
#include "Capture/Recording/RecordingSession.h"

#include "Capture/Recording/RecordingCutShortError.h"
#include "Capture/Recording/RecordingEnvironment.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingPanelPlacement.h"
#include "Capture/Recording/RecordingTimestampText.h"
#include "Capture/Recording/RecordingVideoGeometry.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/RectRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <utility>

std::shared_ptr<RecordingSession> RecordingSession::create(CaptureSelection selection, RecordingConfiguration configuration,
                                                           bool microphoneEnabled, std::function<void()> activateTarget,
                                                           Dependencies dependencies, LifecycleHandler onLifecycleStateChanged)
{
    // The constructor is private, so std::make_shared cannot be used. Shared ownership is
    // required, since the methods below call shared_from_this().
    std::shared_ptr<RecordingSession> session(new RecordingSession);
    // The first eight hex digits of a UUID in capitals, such as 3F2A9C01: handy to tell sessions
    // apart, but not guaranteed unique.
    session->m_id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    session->m_selection = std::move(selection);
    session->m_configuration = std::move(configuration);
    // The choice as asked for stays here unchanged; m_microphoneEnabled starts equal and turns
    // false when access is not granted.
    session->m_initialMicrophoneEnabled = microphoneEnabled;
    session->m_microphoneEnabled = microphoneEnabled;
    session->m_activateTarget = std::move(activateTarget);
    session->m_dependencies = std::move(dependencies);
    session->m_onLifecycleStateChanged = std::move(onLifecycleStateChanged);
    return session;
}

RecordingSession::~RecordingSession()
{
    // A session let go of while its windows are up (the application quitting) takes them down.
    closeChrome();
}

void RecordingSession::advanceTo(RecordingLifecycleState state)
{
    // Stored before the handler runs, so a handler that reads lifecycleState() sees the new state.
    // The handler is called synchronously and may itself end the session.
    m_lifecycleState = state;
    if (m_onLifecycleStateChanged)
        m_onLifecycleStateChanged(state);
}

QCoro::Task<std::optional<RecordingResult>> RecordingSession::run()
{
    if (m_lifecycleState != RecordingLifecycleState::idle)
        throw RecordingError::recordingFailed(QString::fromUtf8(RecordingError::sessionRanTwice));
    // Keeps the session alive while run() is suspended, even if the caller drops its own pointer.
    const std::shared_ptr<RecordingSession> self = shared_from_this();

    // The environment may give no chrome; each use of m_chrome checks for null, and the recording
    // then runs without windows.
    m_chrome = m_dependencies.environment->makeChrome();
    if (m_chrome && m_configuration.dimsOutsideSelection)
        m_chrome->showOutline(m_selection, m_configuration.selectionStrokeWidth);
    advanceTo(RecordingLifecycleState::starting);
    // A QCoro task runs at once up to its first suspension and goes on when its handle is dropped.
    // A start that fails early can therefore deliver the outcome before the wait below begins.
    startInBackground(self);

    Outcome outcome = co_await m_outcome;
    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::get<std::optional<RecordingResult>>(std::move(outcome));
}

QCoro::Task<> RecordingSession::startInBackground(std::shared_ptr<RecordingSession> self)
{
    // Kept for after the handler, because C++ does not allow co_await inside a catch block.
    std::exception_ptr failure;
    try {
        QCoro::Task<> starting = startRecording(self);
        co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure after the session was ended meanwhile (a cancelled start) is not the outcome.
    if (failure && self->m_lifecycleState == RecordingLifecycleState::starting) {
        QCoro::Task<> failing = failStartup(self, failure);
        co_await std::move(failing);
    }
}

QCoro::Task<> RecordingSession::startRecording(std::shared_ptr<RecordingSession> self)
{
    // The lifecycle handler was just told of the start and may already have stopped the session.
    if (self->m_lifecycleState != RecordingLifecycleState::starting)
        co_return;
    bool includesMicrophone = self->m_initialMicrophoneEnabled;
    if (includesMicrophone) {
        QCoro::Task<MicrophoneAccess> asking = self->m_dependencies.environment->microphoneAccess();
        const MicrophoneAccess access = co_await std::move(asking);
        if (self->m_lifecycleState != RecordingLifecycleState::starting)
            co_return;
        if (access != MicrophoneAccess::granted) {
            // A missing microphone does not fail the start: the recording goes on with pictures
            // only. The flag changes before the warning shows, so it is already right while the
            // box is up.
            includesMicrophone = false;
            self->m_microphoneEnabled = false;
            if (self->m_dependencies.alerts) {
                // Nothing was denied where no sound server runs: a person looking for a privacy switch would look
                // in vain. The warning is modal and the start waits for its answer: the recording (and with it the
                // control panel and its Stop) begins once the box is gone, so the box is never in the movie.
                const bool noServer = access == MicrophoneAccess::noSoundServer;
                const OneShotResult<bool> closing = self->m_dependencies.alerts->showWarningUntilClosed(
                    noServer ? L10n::tr("No Sound Server") : L10n::tr("Microphone Access Denied"),
                    noServer ? L10n::tr("No sound server was reached, so there is no microphone to record from. "
                                        "Recording will continue without microphone audio.")
                             : L10n::tr("Recording will continue without microphone audio."));
                co_await closing;
                // The application may have ended the session while the warning was up.
                if (self->m_lifecycleState != RecordingLifecycleState::starting)
                    co_return;
            }
        }
    }

    const QDateTime date = QDateTime::currentDateTime();
    const QString directory = self->m_configuration.recordingDirectoryProvider();
    const QString outputPath = QDir(directory).filePath(self->m_configuration.fileNameProvider(date));
    // Stored before start() is awaited, so that a stop arriving during the start finds the
    // pipeline and ends it. If building it throws, m_outputPath stays empty and
    // startInBackground() turns the exception into the outcome.
    self->m_captureCoordinator = self->makeCoordinator(outputPath, includesMicrophone);
    self->m_outputPath = outputPath;
    // The coordinator belongs to the session and holds this handler, so a shared pointer here
    // would form a cycle and neither would be freed.
    const std::weak_ptr<RecordingSession> weak = self;
    self->m_captureCoordinator->setErrorHandler([weak](std::exception_ptr error) {
        // From a capture or writer thread: only a task on the main thread touches the session.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [weak, error] {
            if (const std::shared_ptr<RecordingSession> session = weak.lock())
                handlePipelineError(session, error);
        }, Qt::QueuedConnection);
    });
    // A copy of its own, since finishSession() empties the member when the session is stopped
    // while start() is pending, and the coordinator is still needed afterwards.
    const std::shared_ptr<RecordingCaptureCoordinator> coordinator = self->m_captureCoordinator;
    if (self->m_chrome)
        self->m_chrome->recordingStarts(self->m_selection);
    QCoro::Task<> pipelineStarting = coordinator->start();
    co_await std::move(pipelineStarting);

    // The session was ended during start(). The pipeline is finished once more, discarding, to
    // take down what start() brought up after the first finish. An error here is dropped, because
    // the outcome comes from the code that ended the session.
    if (self->m_lifecycleState != RecordingLifecycleState::starting) {
        try {
            QCoro::Task<std::optional<RecordingResult>> discarding = coordinator->finish(true);
            co_await std::move(discarding);
        } catch (...) {
        }
        co_return;
    }
    self->advanceTo(RecordingLifecycleState::recording);
    self->m_microphoneEnabled = includesMicrophone;
    // Set before the timer starts, as tick() does nothing without it.
    self->m_recordingStartedAt = self->m_dependencies.now();
    self->startTimer();
    self->showRecordingControlPanel();
    if (self->m_activateTarget)
        self->m_activateTarget();
}

// Builds the two sources and the writer and hands them to a coordinator. A null microphone source
// stands for a recording without sound. The screen source gets the selection's frame as it is,
// while the writer gets its size in pixels.
std::shared_ptr<RecordingCaptureCoordinator> RecordingSession::makeCoordinator(const QString& outputPath,
                                                                              bool includesMicrophone)
{
    RecordingEnvironment& environment = *m_dependencies.environment;
    std::shared_ptr<ScreenRecordingSource> screen =
        environment.makeScreenSource(m_selection.screen, m_selection.frame, m_configuration);
    std::shared_ptr<MicrophoneSource> microphone = includesMicrophone ? environment.makeMicrophoneSource() : nullptr;
    // Looked up before the writer is made, since making it may create the file; afterwards an old
    // file and a new leftover could not be told apart.
    const bool existedBefore = QFileInfo::exists(outputPath);
    const double scale = m_selection.screen.backingScaleFactor;
    // A width of 300.5 at scale 1.5 is 450.75 pixels, which rounds to 451 and then grows to the
    // even 452.
    const QSize videoSize(int(RecordingVideoGeometry::evenPixelLength(m_selection.frame.width() * scale)),
                          int(RecordingVideoGeometry::evenPixelLength(m_selection.frame.height() * scale)));
    std::shared_ptr<RecordingFileWriting> writer;
    try {
        writer = environment.makeFileWriter(outputPath, videoSize, m_configuration, includesMicrophone);
    } catch (...) {
        // Only what this attempt left behind goes; a file that was there before is never touched.
        if (!existedBefore && QFileInfo::exists(outputPath))
            QFile::remove(outputPath);
        throw;
    }
    return RecordingCaptureCoordinator::create(std::move(screen), std::move(microphone), std::move(writer),
                                               *m_dependencies.pool, m_dependencies.posterFrameReader);
}

void RecordingSession::startTimer()
{
    stopTimer();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_dependencies.tickInterval);
    // The session owns the timer, so the callback holds it weakly and does not prolong its life.
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    QObject::connect(m_timer.get(), &QTimer::timeout, [weak] {
        if (const std::shared_ptr<RecordingSession> session = weak.lock())
            session->tick();
    });
    m_timer->start();
}

void RecordingSession::stopTimer()
{
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
}

void RecordingSession::tick()
{
    if (m_lifecycleState != RecordingLifecycleState::recording || !m_recordingStartedAt || !m_panelShown || !m_chrome)
        return;
    const double seconds = std::chrono::duration<double>(m_dependencies.now() - *m_recordingStartedAt).count();
    // Never below zero, because the clock is supplied from outside and the text is meant for
    // elapsed time.
    const QString text = recordingTimestampText(std::max(seconds, 0.0));
    // At the default interval of 250 ms about four ticks fall within one second and give the same
    // text; only a changed one reaches the panel.
    if (text == m_durationText)
        return;
    m_durationText = text;
    m_chrome->setDurationText(text);
}

void RecordingSession::showRecordingControlPanel()
{
    const QSizeF size = m_configuration.recordingPanelSize;
    // run() draws the outline only when the outside is dimmed, so otherwise there is no stroke to
    // keep clear of.
    const double stroke = m_configuration.dimsOutsideSelection ? m_configuration.selectionStrokeWidth : 0;
    // Negative insets enlarge the frame: with a stroke of 3, a 400 by 300 selection becomes 406 by
    // 306. Rounding outwards then covers partly touched points too.
    const QRectF keepClear = outwardIntegral(insetOrNull(m_selection.frame, -stroke, -stroke));
    const QRectF frame = RecordingPanelPlacement::panelFrameAvoiding(m_selection.frame, keepClear,
                                                                   m_selection.screen.visibleFrame, size,
                                                                   m_configuration.chromePadding,
                                                                   m_configuration.panelAnchorHeight);
    m_panelFrame = frame;
    m_durationText = recordingTimestampText(0);
    if (!m_chrome)
        return;
    // The panel gets a weak pointer, as the session owns the chrome that shows it.
    m_chrome->showControlPanel(m_selection, frame, m_durationText, m_microphoneEnabled,
                               weak_from_this());
    m_panelShown = true;
}

void RecordingSession::stop()
{
    // The task is left to run by itself. Its first part runs within this call, so an accepted stop
    // has already moved the state to finishing and closed the chrome when stop() returns.
    finishSession(shared_from_this(), false);
}

void RecordingSession::discard()
{
    finishSession(shared_from_this(), true);
}

QCoro::Task<> RecordingSession::finish(bool discard)
{
    QCoro::Task<> finishing = finishSession(shared_from_this(), discard);
    co_await std::move(finishing);
}

QCoro::Task<> RecordingSession::finishSession(std::shared_ptr<RecordingSession> self, bool discard)
{
    const RecordingLifecycleState previous = self->m_lifecycleState;
    if (previous != RecordingLifecycleState::starting && previous != RecordingLifecycleState::recording)
        co_return;
    // Done before the first suspension, so a second stop or a queued pipeline error is turned away
    // by the check above. The earlier state stays in `previous`, which decides below whether a
    // movie can be kept.
    self->advanceTo(RecordingLifecycleState::finishing);
    self->stopTimer();
    const std::shared_ptr<RecordingCaptureCoordinator> coordinator = std::exchange(self->m_captureCoordinator, nullptr);
    // The chrome goes before the movie is finalised.
    self->closeChrome();
    // The session ended before a pipeline was built, for instance during the microphone question,
    // so there is nothing to finalise.
    if (!coordinator) {
        self->completeSession(self->m_pipelineError ? Outcome(self->m_pipelineError) : Outcome(std::nullopt));
        co_return;
    }
    const bool wasStarting = previous == RecordingLifecycleState::starting;
    std::optional<RecordingResult> result;
    std::exception_ptr failure;
    try {
        // A recording stopped while still starting is discarded even when Stop asked to keep it.
        QCoro::Task<std::optional<RecordingResult>> finishing = coordinator->finish(discard || wasStarting);
        result = co_await std::move(finishing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters. After a failed write m_pipelineError is set as well, so the movie that
    // was saved must be looked at first or the error would hide it. Next the pipeline error goes
    // before a failure of finishing, which may only be its consequence.
    if (result && !result->cutShortBecause.isEmpty())
        self->completeSession(std::move(result));  // the failure is told with the movie it left
    else if (self->m_pipelineError)
        self->completeSession(self->m_pipelineError);
    else if (failure)
        self->completeSession(failure);
    else if (wasStarting)
        self->completeSession(std::nullopt);
    else
        self->completeSession(std::move(result));
}

QCoro::Task<> RecordingSession::handlePipelineError(std::shared_ptr<RecordingSession> self, std::exception_ptr error)
{
    if (self->m_lifecycleState != RecordingLifecycleState::starting
        && self->m_lifecycleState != RecordingLifecycleState::recording)
        co_return;
    // Noted before finishSession() runs, which reads it when choosing the outcome.
    if (!self->m_pipelineError)
        self->m_pipelineError = error;
    // A movie that could not be written further keeps what plays; any other failure throws the movie away.
    bool keepsMovie = false;
    try {
        std::rethrow_exception(error);
    } catch (const RecordingCutShortError&) {
        keepsMovie = true;
    } catch (...) {
    }
    QCoro::Task<> finishing = finishSession(self, !keepsMovie);
    co_await std::move(finishing);
}

// Ends a start that threw. It follows finishSession(), but always discards, and the error that
// stopped the start is the outcome whatever the clean-up does.
QCoro::Task<> RecordingSession::failStartup(std::shared_ptr<RecordingSession> self, std::exception_ptr error)
{
    if (self->m_lifecycleState != RecordingLifecycleState::starting)
        co_return;
    self->advanceTo(RecordingLifecycleState::finishing);
    self->stopTimer();
    self->closeChrome();
    if (const std::shared_ptr<RecordingCaptureCoordinator> coordinator = std::exchange(self->m_captureCoordinator, nullptr)) {
        // An error while discarding is dropped so that it cannot replace the original one.
        try {
            QCoro::Task<std::optional<RecordingResult>> discarding = coordinator->finish(true);
            co_await std::move(discarding);
        } catch (...) {
        }
    }
    self->completeSession(error);
}

void RecordingSession::closeChrome()
{
    m_panelShown = false;
    // An ordinary ending comes here more than once, from finishSession(), completeSession() and
    // the destructor, so close() has to bear repeated calls.
    if (m_chrome)
        m_chrome->close();
}

void RecordingSession::completeSession(Outcome outcome)
{
    // Guards the single delivery: a later caller finds the state finished and its outcome is
    // ignored.
    if (m_lifecycleState == RecordingLifecycleState::finished)
        return;
    // The state changes and the windows close before delivery, so whoever waits on run() resumes
    // with the session fully ended.
    advanceTo(RecordingLifecycleState::finished);
    closeChrome();
    m_outcome.deliver(std::move(outcome));
}
