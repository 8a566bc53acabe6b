#include "CaptureFlow/Recording/RecordingFlowController.h"

#include "App/AppPreferences.h"
#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "CaptureFlow/CaptureCompletionRouter.h"
#include "CaptureFlow/CaptureFlowAlerts.h"
#include "CaptureFlow/CaptureFlowGateRelease.h"
#include "CaptureFlow/Recording/VideoThumbnailPresenting.h"
#include "Platform/LogCategories.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

QString recordingFailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LocalizedError& error) {
        return error.errorDescription();
    } catch (const std::exception& error) {
        return RecordingError::recordingFailed(QString::fromLocal8Bit(error.what())).errorDescription();
    } catch (...) {
        return RecordingError::recordingFailed(QStringLiteral("unknown error")).errorDescription();
    }
}

// The copy's own panel and alerts tell the person how it went; its path is not needed here.
QCoro::Task<> saveCopyOfRecording(RecordedMovieActions* movies, QString path)
{
    QCoro::Task<std::optional<QString>> saving = movies->saveRecordingCopy(std::move(path));
    co_await std::move(saving);
}

// Without a way to play, nothing took the movie.
QCoro::Task<bool> playMovie(RecordedMovieActions* movies, QString path)
{
    if (!movies)
        co_return false;
    QCoro::Task<bool> playing = movies->playMovie(std::move(path));
    co_return co_await std::move(playing);
}

}  // namespace

RecordingFlowController::RecordingFlowController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_gate({})
{
    m_gate = CaptureFlowGate({
        m_services.isExternallyBusy,
        m_services.screenRecordingPermission,
        m_services.onRecordingStateChanged,
        CaptureFlowAlerts::permissionDenied(m_services.alerts),
    });
    if (!m_services.presentError)
        m_services.presentError = CaptureFlowAlerts::failure(m_services.alerts);
}

RecordingFlowController::~RecordingFlowController() = default;

void RecordingFlowController::startRecording()
{
    if (m_quitting)
        return;
    runRecording();
}

void RecordingFlowController::stopRecording()
{
    if (m_session)
        m_session->stop();
}

bool RecordingFlowController::finishBeforeQuit(std::chrono::milliseconds bound)
{
    m_quitting = true;
    const std::shared_ptr<RecordingSession> session = m_session;
    if (!session)
        return true;
    const auto unfinished = [&session] { return session->lifecycleState() != RecordingLifecycleState::finished; };
    if (!unfinished())
        return true;
    qCInfo(lcCapture) << "Finishing the recording under way before quitting";
    session->stop();
    // The movie is finished by tasks on this thread and on the pool: let them run, up to the bound.
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!unfinished() || waited.elapsed() >= bound.count())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    if (unfinished())
        qCWarning(lcCapture) << "The recording was not finished before quitting";
    return !unfinished();
}

QCoro::Task<> RecordingFlowController::runRecording()
{
    if (!m_gate.admit())
        co_return;
    const QPointer<RecordingFlowController> self(this);
    const CaptureFlowGateRelease release(this, m_gate, [this] {
        m_session.reset();
        emit flowFinished();
    });
    m_focusWindow = m_services.activeWindow ? m_services.activeWindow() : std::nullopt;
    if (m_services.prepareMedia)
        m_services.prepareMedia();

    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<AreaSelectionOutcome>> selecting = selectAreaForRecording();
        const std::optional<AreaSelectionOutcome> outcome = co_await std::move(selecting);
        if (!self || !outcome)
            co_return;  // cancelled: nothing to record

        // The application under the area's centre comes forward once recording has begun; else the one that
        // had the focus before the overlay.
        std::optional<quint64> target = m_services.windowAt ? m_services.windowAt(outcome->selection.frame.center())
                                                            : std::nullopt;
        if (!target)
            target = m_focusWindow;
        std::function<void()> activateTarget;
        if (target && m_services.activateWindow)
            activateTarget = [activate = m_services.activateWindow, window = *target] { activate(window); };

        const std::shared_ptr<RecordingSession> session = RecordingSession::create(
            outcome->selection, m_services.configuration, outcome->microphoneEnabled, std::move(activateTarget),
            m_services.session);
        m_session = session;

        // X11 records whatever lies over the region: our own pins and thumbnails there step aside meanwhile.
        std::function<void()> restore;
        if (m_services.withdrawOwnWindows) {
            const QRect region = HeadlessScrollingSession::regionInRootPixels(outcome->selection.frame,
                                                                              outcome->selection.screen);
            QCoro::Task<std::function<void()>> withdrawing = m_services.withdrawOwnWindows(region);
            restore = co_await std::move(withdrawing);
        }
        std::optional<RecordingResult> result;
        std::exception_ptr recordingFailure;
        try {
            QCoro::Task<std::optional<RecordingResult>> running = session->run();
            result = co_await std::move(running);
        } catch (...) {
            recordingFailure = std::current_exception();
        }
        if (restore)
            restore();
        if (recordingFailure)
            std::rethrow_exception(recordingFailure);
        if (self && result && !m_quitting)
            routeSuccessfulRecording(*result, session->id(), true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !m_quitting)
        m_services.presentError(recordingFailureMessage(failure));  // the gate stays held while the alert is up
}

QCoro::Task<std::optional<AreaSelectionOutcome>> RecordingFlowController::selectAreaForRecording()
{
    if (!m_services.areaSelector)
        throw RecordingError::noDisplay();
    const CaptureSelectionRequest request = CaptureSelectionRequest::recording(
        m_services.configuration.minimumSelectionDimension, m_services.configuration.defaultMicrophoneEnabled);
    try {
        QCoro::Task<std::optional<AreaSelectionOutcome>> selecting = m_services.areaSelector->selectArea(request);
        co_return co_await std::move(selecting);
    } catch (const AreaSelectionError&) {
        throw RecordingError::noDisplay();
    }
}

void RecordingFlowController::routeSuccessfulRecording(const RecordingResult& result, const QString& id, bool playSound)
{
    CaptureCompletionConfiguration configuration;
    configuration.focusRestore = CaptureFocusRestorePolicy::restore;
    configuration.presentationRestorer = m_services.restorer;
    const std::optional<quint64> window = m_focusWindow;
    const auto activeWindow = m_services.activeWindow;
    const auto activate = m_services.activateWindow;
    configuration.presentationRestorer.isAppActive = [window, activeWindow] {
        return !window || !activeWindow || activeWindow() == window;
    };
    configuration.presentationRestorer.activateApp = [window, activate] {
        if (window && activate)
            activate(*window);
    };
    configuration.soundPlayer = m_services.completionSoundPlayer;
    configuration.diagnostics = CaptureCompletionDiagnostics::recording(id, m_services.diagnostics);
    const CaptureCompletionRouter router(std::move(configuration));

    const AppPreferencesSnapshot decision = router.beginSettlement(*m_services.preferences);
    if (decision.showThumbnail)
        showThumbnail(result, id);
    router.playCompletionSound(playSound, decision);
}

void RecordingFlowController::showThumbnail(const RecordingResult& result, const QString& id)
{
    if (!m_services.thumbnailPresenter)
        return;
    const QPointer<RecordingFlowController> self(this);
    const QString path = result.filePath;
    VideoThumbnailActions actions;
    RecordedMovieActions* movies = m_services.movieActions;
    actions.onPlay = [movies, path] { return playMovie(movies, path); };
    actions.onEdit = [self, result, id] {
        // After the thumbnail's own handling of the click.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, result, id] {
            if (self)
                self->editRecording(result, id);
        }, Qt::QueuedConnection);
    };
    actions.onReveal = [movies, path] {
        if (movies)
            movies->revealMovie(path);
    };
    actions.onSaveAs = [movies, path] {
        if (movies)
            saveCopyOfRecording(movies, path);
    };
    actions.onDismiss = [] {};
    m_services.thumbnailPresenter->show(result, std::move(actions));
    emit thumbnailPresented(path);
}

void RecordingFlowController::editRecording(const RecordingResult& result, const QString& id)
{
    if (!m_services.movieActions)
        return;
    const QPointer<RecordingFlowController> self(this);
    m_services.movieActions->openVideoEditor(result, [self, id](const RecordingResult& edited) {
        if (self)
            self->routeSuccessfulRecording(edited, id, false);
    });
}
