/*
 * Turns capture requests into coroutines that pass one gate, await the capture backend and hand
 * the picture on for delivery. An entry point either keeps its request in m_deferred or starts a
 * coroutine that puts its steps into a body closure and gives it to runGated. There the flow is
 * admitted, the body awaited, an escaping exception turned into a message and the gate let go.
 * That ending queues startDeferred, which calls the same entry points again for kept requests.
 * Bodies suspend during a capture, so they check a QPointer to the controller before using its
 * members afterwards.
 */
#include "CaptureFlow/CaptureFlowController.h"

#include "App/AppPreferences.h"
#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/ScreenCaptureProviding.h"
#include "Capture/ScreenContentError.h"
#include "CaptureFlow/CaptureFlowAlerts.h"
#include "CaptureFlow/CaptureFlowDesktop.h"
#include "CaptureFlow/CaptureFlowGateRelease.h"
#include "CaptureFlow/CaptureFlowPresenting.h"
#include "CaptureFlow/DesktopDialogCancel.h"
#include "Platform/LogCategories.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>

struct CaptureFlowController::ExecutionResult
{
    QImage image;
    LastCaptureSelectionMemory::Update selectionUpdate;
};

namespace {

// Rethrows to sort the failure by type. Handlers are tried from the top, so the two error types
// that describe themselves come before std::exception and the catch-all. The pointer must not be
// null, as rethrowing a null one is undefined; runGated tests it first.
QString messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ScreenContentError& error) {
        // The platform's own reason (a refused share), a fragment rather than a sentence: said as what failed.
        return CaptureError::captureFailed(error.errorDescription()).errorDescription();
    } catch (const LocalizedError& error) {
        return error.errorDescription();
    } catch (const std::exception& error) {
        return CaptureError::captureFailed(QString::fromLocal8Bit(error.what())).errorDescription();
    } catch (...) {
        return CaptureError::captureFailed(QStringLiteral("unknown error")).errorDescription();
    }
}

}  // namespace

// m_parts is declared first and so initialised first; later initialisers read it because parts has
// been moved from by then. The preferences are dereferenced here and must be set.
CaptureFlowController::CaptureFlowController(Parts parts, std::unique_ptr<CaptureFlowOwner> owner, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_owner(std::move(owner))
    , m_preferences(*m_parts.preferences)
    , m_gate(*this)
    , m_lastSelectionMemory(*m_parts.preferences)
{
}

CaptureFlowController::~CaptureFlowController() = default;

bool CaptureFlowController::isBusyElsewhere() const
{
    return m_owner && m_owner->isBusy();
}

bool CaptureFlowController::hasPermission() const
{
    return !m_parts.desktop || m_parts.desktop->screenCaptureGranted();
}

void CaptureFlowController::gateActiveChanged(bool active)
{
    if (m_owner)
        m_owner->captureStateChanged(active);
}

void CaptureFlowController::permissionDenied()
{
    // Sending the person to a privacy setting that does not exist would leave them nowhere: say what is missing.
    if (m_parts.desktop) {
        if (const std::optional<QString> reason = m_parts.desktop->screenCaptureUnavailableReason()) {
            presentFailure(CaptureError::captureFailed(*reason).errorDescription());
            return;
        }
    }
    CaptureFlowAlerts::permissionDenied(m_parts.alerts);
}

ImageFormat CaptureFlowController::imageFormat(ImageFormatPreference preference)
{
    return preference == ImageFormatPreference::jpeg ? ImageFormat::jpeg(0.9) : ImageFormat::png();
}

void CaptureFlowController::startCapture(CaptureMode mode, std::optional<CaptureOutputAction> outputAction)
{
    // A full screen asked for by mode or by display is the same request to the person.
    const QString kind = mode == CaptureMode::fullscreen ? QStringLiteral("fullscreen") : mode.rawValue();
    // The kept closure calls this entry point again rather than runCapture, so open messages are
    // checked afresh when its turn comes.
    if (!deferredUnderMessage(kind, [this, mode, outputAction] { startCapture(mode, outputAction); }))
        runCapture(mode, outputAction);
}

void CaptureFlowController::startFullScreenCapture(std::optional<quint32> displayID,
                                                   std::optional<CaptureOutputAction> outputAction)
{
    // Offered to two keepers in turn. The message check goes first: while a message is open even
    // an unattended request is kept under its kind, and only otherwise can it join the queue
    // without one.
    std::function<void()> request = [this, displayID, outputAction] { startFullScreenCapture(displayID, outputAction); };
    if (!deferredUnderMessage(QStringLiteral("fullscreen"), request) && !keptForItsTurn(outputAction, request))
        runFullScreenCapture(displayID, outputAction);
}

void CaptureFlowController::captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> outputAction)
{
    std::function<void()> request = [this, selection, outputAction] { captureSelection(selection, outputAction); };
    if (!deferredUnderMessage(QStringLiteral("selection"), request) && !keptForItsTurn(outputAction, request))
        runSelectionCapture(selection, outputAction);
}

void CaptureFlowController::startAllInOneCapture()
{
    if (!deferredUnderMessage(QStringLiteral("allInOne"), [this] { startAllInOneCapture(); }))
        runAllInOneCapture();
}

void CaptureFlowController::replayLastCapture(std::optional<CaptureOutputAction> outputAction)
{
    if (!deferredUnderMessage(QStringLiteral("previous"), [this, outputAction] { replayLastCapture(outputAction); }))
        runPreviousCapture(outputAction);
}

void CaptureFlowController::startSelfTimerCapture(CaptureSelection selection, std::optional<int> seconds,
                                                  std::optional<CaptureOutputAction> outputAction)
{
    if (!deferredUnderMessage(QStringLiteral("selfTimer"), [this, selection, seconds, outputAction] {
            startSelfTimerCapture(selection, seconds, outputAction);
        }))
        runSelfTimerCapture(selection, seconds, outputAction);
}

void CaptureFlowController::startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll)
{
    if (!deferredUnderMessage(QStringLiteral("scrolling"),
                              [this, selection, autoScroll] { startScrollingCapture(selection, autoScroll); }))
        runScrollingCapture(selection, autoScroll);
}

bool CaptureFlowController::deferredUnderMessage(const QString& kind, std::function<void()> request)
{
    if (!m_messages.isOpen())
        return false;
    qCInfo(lcCapture).noquote() << QStringLiteral("A capture request (%1) waits for the open message to close").arg(kind);
    m_deferred.keep(kind, std::move(request));
    return true;
}

bool CaptureFlowController::isUnattended(const std::optional<CaptureOutputAction>& outputAction)
{
    using Kind = CaptureOutputAction::Kind;
    return outputAction
           && (outputAction->kind() == Kind::copy || outputAction->kind() == Kind::save || outputAction->kind() == Kind::pin);
}

bool CaptureFlowController::dropsRequest(bool unattended) const
{
    // Asked before the gate, because a warning of runPreviousCapture holds the gate while it is
    // open. In the other order a request that merely waits would be reported as dropped.
    if (m_messages.isOpen())
        return false;
    if (m_gate.isActive())
        return !unattended;
    return isBusyElsewhere();
}

bool CaptureFlowController::keptForItsTurn(const std::optional<CaptureOutputAction>& outputAction,
                                           std::function<void()> request)
{
    // Kept behind earlier ones too, which start soon, so that a script's captures are taken in the order it asked;
    // but not while the earliest is being started.
    const bool earlierWait = !m_deferred.isEmpty() && !m_startingDeferred;
    // Any one of three reasons keeps an unattended request: a running flow, earlier requests still
    // waiting, or too many pictures being written. A busy owner is not among them; such a request
    // goes on to the gate and is refused there.
    if (!isUnattended(outputAction) || (!m_gate.isActive() && !earlierWait && !m_pendingWrites.isFull()))
        return false;
    qCInfo(lcCapture) << "A capture request waits for its turn";
    m_deferred.append(std::move(request));
    // With the gate held, the running flow's end starts the queue. With it free no such end is
    // coming, so a start is queued here; if the writes are still at their bound it does nothing,
    // and the callback of m_pendingWrites queues another.
    if (!m_gate.isActive())
        startDeferredSoon();
    return true;
}

void CaptureFlowController::startDeferredSoon()
{
    // Queued, so that a kept request does not start inside the flow or callback that is just
    // ending; Qt drops the call if the controller is deleted first. Several queued calls do no
    // harm, as startDeferred checks its conditions again.
    if (!m_deferred.isEmpty())
        QMetaObject::invokeMethod(this, &CaptureFlowController::startDeferred, Qt::QueuedConnection);
}

void CaptureFlowController::startDeferred()
{
    // A request the gate refuses (the owner busy, no permission) ends at once; the next one may still run.
    const QScopedValueRollback starting(m_startingDeferred, true);
    // A request that passes the gate and suspends leaves it active, which ends the loop; that
    // flow's end queues the next round. The flag set above matters here: with unattended A and B
    // kept, A is taken while B waits, and without the flag keptForItsTurn would append A behind B,
    // then B behind A, without end. A request is taken out before it is called, since the call may
    // change the queue.
    while (!m_deferred.isEmpty() && !m_messages.isOpen() && !m_gate.isActive() && !m_pendingWrites.isFull())
        m_deferred.takeFirst()();
}

// Each flow names its body before handing it over: g++ 12 destroys a closure made inside a co_await expression
// twice, which drops a reference its captures still hold.
QCoro::Task<> CaptureFlowController::runGated(std::function<QCoro::Task<>()> body, std::function<bool()> hasPermission)
{
    // Read before admit, which makes the gate active on success. A refusal for want of permission
    // with nothing else running is thus not logged as a dropped request.
    const bool busy = m_gate.isActive() || isBusyElsewhere();
    if (!m_gate.admit(hasPermission, [this] { streamPermissionDenied(); })) {
        if (busy)
            qCInfo(lcCapture) << "A capture request was dropped: another capture or a recording is in progress";
        co_return;
    }
    QPointer<CaptureFlowController> self(this);
    // Made only after admission, so a refused request cannot let go of another flow's gate. As a
    // local of the coroutine it is destroyed on return, on an exception and when the suspended
    // frame is dropped.
    const CaptureFlowGateRelease release(this, m_gate, [this] {
        emit flowFinished();
        startDeferredSoon();
    });
    // A flow of its own: the focus goes back to the window that had it now.
    m_focusReturn = std::make_shared<WindowFocusReturn>(
        this, m_parts.desktop, m_parts.desktop ? m_parts.desktop->activeWindow() : std::nullopt);

    std::exception_ptr failure;
    // The exception is carried out of the handler in a pointer because C++ allows no co_await
    // inside a catch block, and the message below has to be awaited.
    try {
        // The body is a by-value parameter and so lives in this frame. The coroutine it returns
        // reads its captures from that closure, which must therefore last until the await is over.
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !DesktopDialogCancel::endedTheFlow(failure)) {
        // Named first: g++ 12 mishandles temporaries inside a co_await expression.
        const QString message = messageOf(failure);
        co_await presentFailure(message);  // the gate stays held while the alert is up
    }
}

void CaptureFlowController::returnFocusAfterCancel()
{
    // runGated makes m_focusReturn anew before the body runs, so the window it names is the one
    // active before this flow showed anything.
    m_parts.restorer.returnFocusAfterCancel(m_focusReturn);
}

void CaptureFlowController::remember(const std::optional<StoredCaptureSelection>& stored)
{
    // With remembering switched off the stored selection is neither replaced nor cleared;
    // runPreviousCapture then ignores it.
    if (stored && m_preferences.rememberLastCaptureSelection())
        m_preferences.setLastCaptureSelection(stored);
}

QCoro::Task<> CaptureFlowController::runCapture(CaptureMode mode, std::optional<CaptureOutputAction> outputAction)
{
    std::function<QCoro::Task<>()> body = [this, mode, outputAction]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(mode);
        QPointer<CaptureFlowController> self(this);
        const std::optional<ExecutionResult> result = co_await capture(mode);
        if (!self)
            co_return;
        // Empty when the capture was cancelled, or when the mode matched no case in capture().
        if (!result) {
            returnFocusAfterCancel();  // nothing remembered, nothing delivered
            co_return;
        }
        // Applied before delivery, so a delivery that fails still leaves the region ready to be
        // captured again.
        m_lastSelectionMemory.apply(result->selectionUpdate);
        co_await routeCapturedImage(result->image, session, outputAction);
    };
    // For the other modes an empty function leaves the gate to its usual permission check.
    std::function<bool()> permission = mode == CaptureMode::scrolling ? streamPermission() : std::function<bool()> {};
    co_await runGated(std::move(body), std::move(permission));
}

QCoro::Task<std::optional<CaptureFlowController::ExecutionResult>> CaptureFlowController::capture(CaptureMode mode)
{
    ScreenCaptureProviding& provider = *m_parts.captureProvider;
    switch (mode) {
    case CaptureMode::area: {
        const std::optional<InteractiveAreaCaptureResult> result = co_await provider.captureArea();
        if (!result)
            co_return std::nullopt;
        // An area without a stored selection clears the memory: an older region left there would
        // be replayed as if it had been the last one captured.
        LastCaptureSelectionMemory::Update update = LastCaptureSelectionMemory::Clear {};
        if (result->storedSelection)
            update = LastCaptureSelectionMemory::Store {*result->storedSelection};
        co_return ExecutionResult {result->image, update};
    }
    case CaptureMode::fullscreen: {
        // Decided once: the display captured is the display remembered, wherever the pointer goes meanwhile.
        const std::optional<quint32> displayID =
            m_parts.desktop ? m_parts.desktop->displayUnderPointer() : std::nullopt;
        const QImage image = co_await provider.captureFullScreen(displayID);
        LastCaptureSelectionMemory::Update update = LastCaptureSelectionMemory::Keep {};
        if (displayID)
            update = LastCaptureSelectionMemory::Store {StoredCaptureSelection::Fullscreen {*displayID}};
        co_return ExecutionResult {image, update};
    }
    case CaptureMode::window: {
        const std::optional<QImage> image = co_await provider.captureWindow();
        if (!image)
            co_return std::nullopt;
        // A window leaves the memory alone: after an area capture and then a window capture, the
        // previous-area command still repeats the area.
        co_return ExecutionResult {*image, LastCaptureSelectionMemory::Keep {}};
    }
    case CaptureMode::scrolling: {
        const bool autoScroll = m_preferences.autoScrollDuringScrollingCapture();
        const std::optional<QImage> image = co_await provider.captureScrolling(std::nullopt, autoScroll);
        if (!image)
            co_return std::nullopt;
        co_return ExecutionResult {*image, LastCaptureSelectionMemory::Keep {}};
    }
    }
    co_return std::nullopt;
}

QCoro::Task<> CaptureFlowController::runFullScreenCapture(std::optional<quint32> displayID,
                                                          std::optional<CaptureOutputAction> outputAction)
{
    std::function<QCoro::Task<>()> body = [this, displayID, outputAction]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(CaptureMode::fullscreen);
        QPointer<CaptureFlowController> self(this);
        std::optional<quint32> display = displayID;
        // A display given by the caller wins; the pointer is asked only for lack of one. If
        // neither yields a display, the provider gets an empty value and nothing is remembered,
        // though the picture is still delivered.
        if (!display && m_parts.desktop)
            display = m_parts.desktop->displayUnderPointer();
        const QImage image = co_await m_parts.captureProvider->captureFullScreen(display);
        if (!self)
            co_return;
        if (display)
            remember(StoredCaptureSelection::Fullscreen {*display});
        co_await routeCapturedImage(image, session, outputAction);
    };
    co_await runGated(std::move(body));
}

QCoro::Task<> CaptureFlowController::runSelectionCapture(CaptureSelection selection,
                                                         std::optional<CaptureOutputAction> outputAction)
{
    std::function<QCoro::Task<>()> body = [this, selection, outputAction]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(CaptureMode::area);
        QPointer<CaptureFlowController> self(this);
        const QImage image = co_await m_parts.captureProvider->captureSelection(selection);
        if (!self)
            co_return;
        // Reached only with a picture in hand: a failed capture throws past this line to runGated,
        // so its region is not remembered.
        remember(StoredCaptureSelection::areaOf(selection));
        co_await routeCapturedImage(image, session, outputAction);
    };
    co_await runGated(std::move(body));
}

QCoro::Task<> CaptureFlowController::runAllInOneCapture()
{
    std::function<QCoro::Task<>()> body = [this]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(CaptureMode::area);
        QPointer<CaptureFlowController> self(this);
        const CaptureSelectionRequest request =
            CaptureSelectionRequest::allInOne(m_preferences.capturePresetsEnabled(), m_preferences.capturePreset());
        const bool freezing = m_preferences.freezeScreenDuringCapture();
        const std::optional<CaptureSelectionCaptureResult> result =
            co_await m_parts.captureProvider->selectArea(request, freezing);
        if (!self)
            co_return;
        if (!result) {
            returnFocusAfterCancel();
            co_return;
        }
        // Remembered before the action runs, whatever the action.
        remember(StoredCaptureSelection::areaOf(result->selection));

        // Three actions only choose another mode and go back through the owner; full screen takes
        // the display of the selection, not the one under the pointer. The rest leave this empty
        // and are carried out in the same flow by routeAllInOneSelection.
        std::optional<AllInOneModeSwitch::Request> modeSwitch;
        switch (result->action) {
        case CaptureSelectionAction::fullScreen:
            modeSwitch = AllInOneModeSwitch::FullScreen {result->selection.screen.displayID};
            break;
        case CaptureSelectionAction::window:
            modeSwitch = AllInOneModeSwitch::Window {};
            break;
        case CaptureSelectionAction::record:
            modeSwitch = AllInOneModeSwitch::Record {};
            break;
        default:
            break;
        }
        if (modeSwitch) {
            // The new request passes the gate afresh.
            m_gate.release();
            // A request the owner starts must find the gate free already, or it would be refused.
            // Without an owner the switch ends here, with just the region remembered.
            if (m_owner)
                m_owner->switchMode(*modeSwitch);
            co_return;
        }
        co_await routeAllInOneSelection(*result, session);
    };
    co_await runGated(std::move(body));
}

// Arguments are taken by value, so they live in this coroutine's frame across its awaits. Capture,
// scrolling and timer pictures go by the completion settings through routeSuccessfulCapture; copy,
// annotate and ocr carry an explicit action into routeCapturedImage.
QCoro::Task<> CaptureFlowController::routeAllInOneSelection(CaptureSelectionCaptureResult result, CaptureSession session)
{
    QPointer<CaptureFlowController> self(this);
    switch (result.action) {
    case CaptureSelectionAction::capture:
        if (result.image)
            routeSuccessfulCapture(*result.image, session);
        co_return;
    case CaptureSelectionAction::copy:
    case CaptureSelectionAction::annotate:
    case CaptureSelectionAction::ocr: {
        if (!result.image)
            co_return;
        const CaptureOutputAction action = result.action == CaptureSelectionAction::copy ? CaptureOutputAction::copy()
            : result.action == CaptureSelectionAction::annotate                           ? CaptureOutputAction::annotate()
                                                                                          : CaptureOutputAction::ocr(false);
        co_await routeCapturedImage(*result.image, session, action);
        co_return;
    }
    case CaptureSelectionAction::scrolling: {
        const bool autoScroll = m_preferences.autoScrollDuringScrollingCapture();
        // Any picture that came with the selection is not used: the region is captured anew, here
        // by scrolling, in the next case once the timer has run out.
        const std::optional<QImage> image =
            co_await m_parts.captureProvider->captureScrolling(result.selection, autoScroll);
        if (image && self)
            routeSuccessfulCapture(*image, session);
        co_return;
    }
    case CaptureSelectionAction::timer: {
        const std::optional<QImage> image = co_await captureSelectionAfterTimer(result.selection, std::nullopt);
        if (image && self)
            routeSuccessfulCapture(*image, session);
        co_return;
    }
    default:
        co_return;
    }
}

QCoro::Task<> CaptureFlowController::runPreviousCapture(std::optional<CaptureOutputAction> outputAction)
{
    std::function<QCoro::Task<>()> body = [this, outputAction]() -> QCoro::Task<> {
        QPointer<CaptureFlowController> self(this);
        // The command line may have stored a region since this process read its settings.
        m_preferences.reloadLastCaptureSelection();
        // With remembering off an old selection may still be stored; it counts as nothing stored,
        // and the person is told to capture first.
        const std::optional<StoredCaptureSelection> stored =
            m_preferences.rememberLastCaptureSelection() ? m_preferences.lastCaptureSelection() : std::nullopt;
        const PreviousCaptureReplay::Outcome outcome = m_parts.desktop
            ? m_parts.desktop->previousCaptureOutcome(stored)
            : PreviousCaptureReplay::Outcome {PreviousCaptureReplay::NothingStored {}};
        if (const auto* fullscreen = std::get_if<PreviousCaptureReplay::Fullscreen>(&outcome)) {
            const QImage image = co_await m_parts.captureProvider->captureFullScreen(fullscreen->displayID);
            if (!self)
                co_return;
            co_await routeCapturedImage(image, CaptureSession::begin(CaptureMode::fullscreen), outputAction);
        } else if (const auto* area = std::get_if<CaptureSelection>(&outcome)) {
            const QImage image = co_await m_parts.captureProvider->captureSelection(*area);
            if (!self)
                co_return;
            co_await routeCapturedImage(image, CaptureSession::begin(CaptureMode::area), outputAction);
        } else if (std::holds_alternative<PreviousCaptureReplay::NothingStored>(outcome)) {
            // The closing is awaited so that the gate stays held while the warning is up; a
            // request made meanwhile is kept by deferredUnderMessage.
            const OneShotResult<bool> closing = m_messages.showWarningUntilClosed(
                L10n::tr("No Previous Capture"),
                L10n::tr("Capture an area or full screen before using Capture Previous Area."));
            co_await closing;
        } else {
            const OneShotResult<bool> closing = m_messages.showWarningUntilClosed(
                L10n::tr("Display Not Found"),
                L10n::tr("The display used by the previous capture is no longer connected."));
            co_await closing;
        }
    };
    co_await runGated(std::move(body));
}

QCoro::Task<std::optional<QImage>> CaptureFlowController::captureSelectionAfterTimer(CaptureSelection selection,
                                                                                    std::optional<int> seconds)
{
    // Seconds given by the caller win over the setting, and the result is at least 1: a given 0 or
    // -3 becomes 1, while no value with a setting of 5 gives 5.
    const int duration = std::max(1, seconds.value_or(m_preferences.selfTimerDurationSeconds()));
    QPointer<CaptureFlowController> self(this);
    const bool completed = m_parts.presenter ? co_await m_parts.presenter->runSelfTimer(duration, selection) : true;
    // Empty stands for a stopped timer as well as for a controller gone during the countdown; both
    // are settled before m_parts is read again. The capture that follows suspends too, so callers
    // still check for themselves.
    if (!completed || !self)
        co_return std::nullopt;
    co_return co_await m_parts.captureProvider->captureSelection(selection);
}

QCoro::Task<> CaptureFlowController::runSelfTimerCapture(CaptureSelection selection, std::optional<int> seconds,
                                                         std::optional<CaptureOutputAction> outputAction)
{
    std::function<QCoro::Task<>()> body = [this, selection, seconds, outputAction]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(CaptureMode::area);
        QPointer<CaptureFlowController> self(this);
        const std::optional<QImage> image = co_await captureSelectionAfterTimer(selection, seconds);
        if (!image || !self)
            co_return;
        remember(StoredCaptureSelection::areaOf(selection));
        co_await routeCapturedImage(*image, session, outputAction);
    };
    co_await runGated(std::move(body));
}

QCoro::Task<> CaptureFlowController::runScrollingCapture(std::optional<CaptureSelection> selection,
                                                         std::optional<bool> autoScroll)
{
    std::function<QCoro::Task<>()> body = [this, selection, autoScroll]() -> QCoro::Task<> {
        const CaptureSession session = CaptureSession::begin(CaptureMode::scrolling);
        QPointer<CaptureFlowController> self(this);
        const bool scrolling = autoScroll.value_or(m_preferences.autoScrollDuringScrollingCapture());
        const std::optional<QImage> image =
            co_await m_parts.captureProvider->captureScrolling(selection, scrolling);
        // Nothing is remembered, just as capture() keeps the memory for its scrolling mode, so the
        // region of an earlier area capture can still be repeated.
        if (image && self)
            routeSuccessfulCapture(*image, session);
    };
    std::function<bool()> permission = streamPermission();
    co_await runGated(std::move(body), std::move(permission));
}

// A scrolling capture's area is only streamed, whether given beforehand or chosen (on the screen's still picture
// where taking one needs no question to the desktop, on a dark overlay where it does or fails).
std::function<bool()> CaptureFlowController::streamPermission() const
{
    // An empty function makes the gate fall back to the usual permission, which hasPermission
    // grants without a desktop.
    if (!m_parts.desktop)
        return {};
    CaptureFlowDesktop* desktop = m_parts.desktop;
    // Captures the desktop pointer, not the controller. The desktop is asked when the function is
    // called, so the answer is that of the moment of admission and not of its making.
    return [desktop] { return desktop->screenStreamGranted(); };
}

void CaptureFlowController::streamPermissionDenied()
{
    // A screenshot permission would be the wrong thing to ask for where screenshots work and streams cannot.
    if (m_parts.desktop) {
        // A reason is shown as the desktop words it, without the captureFailed wrapping that
        // permissionDenied uses. With no reason given, the ordinary permission alert follows.
        if (const std::optional<QString> reason = m_parts.desktop->screenStreamUnavailableReason()) {
            qCWarning(lcCapture).noquote() << QStringLiteral("The screen cannot be streamed: %1").arg(*reason);
            presentFailure(*reason);
            return;
        }
    }
    CaptureFlowAlerts::permissionDenied(m_parts.alerts);
}
