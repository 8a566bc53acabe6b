/*
 * Carries a recording from the request to the shown movie in one coroutine, runRecording, which
 * passes the gate, has the area selected, runs the session and routes the result. The session and
 * the window that had the focus are kept as members meanwhile, so that stopping, quitting and the
 * completion steps can reach them. Quitting sets a flag that refuses new requests and makes a
 * running flow end without thumbnail or warning. Edited movies enter again at the routing step,
 * without a new session.
 */
#include "CaptureFlow/Recording/RecordingFlowController.h"

#include "App/AppPreferences.h"
#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingTimestampText.h"
#include "Capture/ScreenContentError.h"
#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "CaptureFlow/CaptureCompletionRouter.h"
#include "CaptureFlow/CaptureFlowAlerts.h"
#include "CaptureFlow/CaptureFlowGateRelease.h"
#include "CaptureFlow/DesktopDialogCancel.h"
#include "CaptureFlow/Recording/RecordingFlowDesktop.h"
#include "CaptureFlow/Recording/RecordingMediaPreparing.h"
#include "CaptureFlow/Recording/RecordingThumbnailActions.h"
#include "CaptureFlow/Recording/VideoThumbnailPresenting.h"
#include "CaptureFlow/WindowFocusReturn.h"
#include "Platform/LogCategories.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"
#include "Utilities/WaitForSignal.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Handlers are tried in order, so the screen content case stands ahead of the general
// LocalizedError one: its fragment is wrapped into a full recording message, while other localized
// errors are shown as they are. Exceptions of unknown type still get a text.
QString recordingFailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ScreenContentError& error) {
        // The platform's own reason (a refused share), a fragment rather than a sentence.
        return RecordingError::recordingFailed(error.errorDescription()).errorDescription();
    } catch (const LocalizedError& error) {
        return error.errorDescription();
    } catch (const std::exception& error) {
        return RecordingError::recordingFailed(QString::fromLocal8Bit(error.what())).errorDescription();
    } catch (...) {
        return RecordingError::recordingFailed(QStringLiteral("unknown error")).errorDescription();
    }
}

}  // namespace

// The gate is given this object as its GatedFlow. It is declared after the parts and the owner,
// which its questions read, so it is built after them and destroyed before them.
RecordingFlowController::RecordingFlowController(Parts parts, std::unique_ptr<RecordingFlowOwner> owner, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_owner(std::move(owner))
    , m_gate(*this)
{
}

RecordingFlowController::~RecordingFlowController() = default;

bool RecordingFlowController::isBusyElsewhere() const
{
    return m_owner && m_owner->isBusy();
}

bool RecordingFlowController::hasPermission() const
{
    return !m_parts.desktop || m_parts.desktop->screenRecordingGranted();
}

void RecordingFlowController::gateActiveChanged(bool active)
{
    if (m_owner)
        m_owner->recordingStateChanged(active);
}

void RecordingFlowController::permissionDenied()
{
    // A privacy setting that does not exist would leave the person nowhere: say what the desktop lacks instead.
    if (m_parts.desktop) {
        if (const std::optional<QString> reason = m_parts.desktop->screenRecordingUnavailableReason()) {
            qCWarning(lcCapture).noquote() << QStringLiteral("The screen cannot be recorded: %1").arg(*reason);
            // The result is not awaited here: the request is already refused and nothing has to
            // follow the closing of the warning.
            presentFailure(*reason);
            return;
        }
    }
    CaptureFlowAlerts::permissionDenied(m_parts.alerts);
}

void RecordingFlowController::startRecording()
{
    if (m_quitting)
        return;
    // The task is dropped and the coroutine goes on by itself, so this returns at its first
    // suspension. Failures of the recording are caught and reported inside it.
    runRecording();
}

void RecordingFlowController::stopRecording()
{
    // While the area is still being selected there is no session, and a stop then has no effect.
    if (m_session)
        m_session->stop();
}

bool RecordingFlowController::finishBeforeQuit(std::chrono::milliseconds bound)
{
    // Set before any waiting, because runRecording may resume during the wait below and must then
    // skip the thumbnail and the warnings.
    m_quitting = true;
    // An own reference: the flow resets m_session when it ends, which can happen during the wait,
    // and the check below still needs the session's state.
    const std::shared_ptr<RecordingSession> session = m_session;
    // No session counts as finished, so quitting during the area selection returns true without
    // waiting.
    const auto finished = [&session] {
        return !session || session->lifecycleState() == RecordingLifecycleState::finished;
    };
    if (finished())
        return true;
    qCInfo(lcCapture) << "Finishing the recording under way before quitting";
    session->stop();
    // The movie is finished by tasks on this thread and on the pool, after the application's event loop has
    // ended: they run in a local one until the session tells of its end, up to the bound.
    if (waitForSignal(this, &RecordingFlowController::sessionFinished, bound, finished))
        return true;
    qCWarning(lcCapture) << "The recording was not finished before quitting";
    return false;
}

QCoro::Task<> RecordingFlowController::runRecording()
{
    if (!m_gate.admit())
        co_return;
    const QPointer<RecordingFlowController> self(this);
    // Created only after the gate has admitted the request. A refused one returns earlier and so
    // leaves m_session, which may belong to the recording under way, alone and emits no
    // flowFinished.
    const CaptureFlowGateRelease release(this, m_gate, [this] {
        m_session.reset();
        emit flowFinished();
    });
    // Read before the selection overlay opens and takes the focus. It later serves both as the
    // window to give the focus back to and as the fallback to bring forward.
    m_focusWindow = m_parts.desktop ? m_parts.desktop->activeWindow() : std::nullopt;
    if (m_parts.media)
        m_parts.media->prepareMedia();

    // Carries the exception out of the handler, since co_await is not allowed inside a catch block
    // and the warning has to be awaited.
    std::exception_ptr failure;
    try {
        // The folder the movie goes to is made (or found missing) before the person is asked for anything: a
        // recording that could not be kept is not begun.
        m_parts.configuration.recordingDirectoryProvider();
        QCoro::Task<std::optional<AreaSelectionOutcome>> selecting = selectAreaForRecording();
        const std::optional<AreaSelectionOutcome> outcome = co_await std::move(selecting);
        // The controller may be destroyed while the selection is open, so no member may be touched
        // after the await before this check.
        if (!self)
            co_return;
        if (!outcome) {
            m_parts.restorer.returnFocusAfterCancel(focusReturn());  // the overlay had the focus: nothing to record
            co_return;
        }

        // The application under the area's centre comes forward once recording has begun; else the one that
        // had the focus before the overlay.
        RecordingFlowDesktop* desktop = m_parts.desktop;
        std::optional<quint64> target = desktop ? desktop->windowAt(outcome->selection.frame.center()) : std::nullopt;
        if (!target)
            target = m_focusWindow;
        // Stays empty when there is no desktop or no window to bring forward. The window's id is
        // captured by value, and the controller is checked again when the session calls this.
        std::function<void()> activateTarget;
        if (target && desktop)
            activateTarget = [self, window = *target] {
                if (self)
                    self->m_parts.desktop->activateWindow(window);
            };

        // The state callback turns the session's end into sessionFinished, the signal
        // finishBeforeQuit waits for.
        const std::shared_ptr<RecordingSession> session = RecordingSession::create(
            outcome->selection, m_parts.configuration, outcome->microphoneEnabled, std::move(activateTarget),
            m_parts.session, [self](RecordingLifecycleState state) {
                if (self && state == RecordingLifecycleState::finished)
                    emit self->sessionFinished();
            });
        // Stored before the next suspension, so that a stop or a quit arriving while the windows
        // step aside already finds the session.
        m_session = session;

        // X11 records whatever lies over the region: our own pins and thumbnails there step aside meanwhile.
        std::function<void()> restore;
        if (desktop) {
            const QRect region = HeadlessScrollingSession::regionInRootPixels(outcome->selection.frame,
                                                                              outcome->selection.screen);
            QCoro::Task<std::function<void()>> withdrawing = desktop->withdrawOwnWindows(region);
            restore = co_await std::move(withdrawing);
        }
        std::optional<RecordingResult> result;
        // Held back rather than left to the outer handler at once, so that the windows are
        // restored first.
        std::exception_ptr recordingFailure;
        try {
            QCoro::Task<std::optional<RecordingResult>> running = session->run();
            result = co_await std::move(running);
        } catch (...) {
            recordingFailure = std::current_exception();
        }
        // Runs on success and failure alike, ahead of the rethrow. It uses only the local closure,
        // as the controller has not been checked again since the awaits.
        if (restore)
            restore();
        if (recordingFailure)
            std::rethrow_exception(recordingFailure);
        // A run without a result has no movie to show, and during a quit nothing more is
        // presented.
        if (self && result && !m_quitting) {
            // An empty reason means a complete movie. One cut short is routed without asking for
            // the sound, and its thumbnail is requested before the warning opens.
            const bool whole = result->cutShortBecause.isEmpty();
            routeSuccessfulRecording(*result, session->id(), whole);
            // A movie cut short by a failed write is shown like any other, and the warning says how much of it
            // there is.
            if (!whole) {
                // Named first: g++ 12 mishandles temporaries inside a co_await expression.
                const QString message = result->cutShortBecause + QStringLiteral("\n\n")
                    + L10n::tr("The movie was kept up to %1.", {recordingTimestampText(result->duration)});
                co_await presentFailure(message);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters: endedTheFlow rethrows what it is given, so the null test must come first.
    // A cancelled desktop dialog ends here with a log line and no warning.
    if (failure && self && !m_quitting && !DesktopDialogCancel::endedTheFlow(failure)) {
        const QString message = recordingFailureMessage(failure);
        co_await presentFailure(message);  // the gate stays held while the alert is up
    }
}

QCoro::Task<std::optional<AreaSelectionOutcome>> RecordingFlowController::selectAreaForRecording()
{
    if (!m_parts.areaSelector)
        throw RecordingError::noDisplay();
    const CaptureSelectionRequest request = CaptureSelectionRequest::recording(
        m_parts.configuration.minimumSelectionDimension, m_parts.configuration.defaultMicrophoneEnabled);
    try {
        QCoro::Task<std::optional<AreaSelectionOutcome>> selecting = m_parts.areaSelector->selectArea(request);
        // Awaited inside the try block because an error of the selection is thrown at the await.
        // Overlay errors become noDisplay, as a missing selector does above; other exceptions pass
        // through to runRecording.
        co_return co_await std::move(selecting);
    } catch (const AreaSelectionError&) {
        throw RecordingError::noDisplay();
    }
}

void RecordingFlowController::routeSuccessfulRecording(const RecordingResult& result, const QString& id, bool playSound)
{
    CaptureCompletionConfiguration configuration;
    configuration.focusRestore = CaptureFocusRestorePolicy::restore;
    configuration.presentationRestorer = m_parts.restorer;
    // Set on the configuration's copy of the restorer, so the one in m_parts keeps its settings
    // and gains no target from this movie.
    configuration.presentationRestorer.target = focusReturn();
    configuration.soundPlayer = m_parts.completionSoundPlayer;
    configuration.diagnostics = CaptureCompletionDiagnostics::recording(id, m_parts.diagnostics);
    const CaptureCompletionRouter router(std::move(configuration));

    // One snapshot decides both the thumbnail and the sound, so a preference changed between the
    // two steps cannot split them.
    const AppPreferencesSnapshot decision = router.beginSettlement(*m_parts.preferences);
    if (decision.showThumbnail)
        showThumbnail(result, id);
    router.playCompletionSound(playSound, decision);
}

std::shared_ptr<FocusReturning> RecordingFlowController::focusReturn()
{
    // Takes m_focusWindow as it is at the call, which is the window noted by the latest admitted
    // request.
    return std::make_shared<WindowFocusReturn>(this, m_parts.desktop, m_focusWindow);
}

OneShotResult<bool> RecordingFlowController::presentFailure(const QString& message) const
{
    return CaptureFlowAlerts::failure(m_parts.alerts, message);
}

void RecordingFlowController::showThumbnail(const RecordingResult& result, const QString& id)
{
    // Without a presenter thumbnailPresented is not emitted either.
    if (!m_parts.thumbnailPresenter)
        return;
    const QString path = result.filePath;
    auto actions = std::make_shared<RecordingThumbnailActions>(m_parts.movieActions, result, id,
                                                               QPointer<RecordingFlowController>(this));
    m_parts.thumbnailPresenter->show(result, std::move(actions));
    emit thumbnailPresented(path);
}

void RecordingFlowController::editRecording(const RecordingResult& result, const QString& id)
{
    if (!m_parts.movieActions)
        return;
    const QPointer<RecordingFlowController> self(this);
    // The edited movie takes the same route under the same id, so its new thumbnail can lead to
    // another edit. The completion may come after the controller is gone, and then does nothing.
    m_parts.movieActions->openVideoEditor(result, [self, id](const RecordingResult& edited) {
        if (self)
            self->routeSuccessfulRecording(edited, id, false);
    });
}
