/*
 * Carries out link commands by passing each one to the application service that does the work.
 * Requests that start a capture or a recording first go through flowTaking, which hands back the
 * screenshot flow or null; the image, window and prompt operations skip that gate. A refusal is
 * told by a warning held back until the flow has no capture running or waiting, and
 * m_refusalToTell marks that such a warning is pending. m_state is weak and can become null, while
 * the services in m_parts are plain references.
 */
#include "UI/URLCommands/URLCommandOperations.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/DesktopIconController.h"
#include "App/SettingsTab.h"
#include "Capture/Screens.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "History/CaptureHistoryStore.h"
#include "Platform/CommandRunner.h"
#include "Platform/DesktopSession.h"
#include "Platform/LogCategories.h"
#include "UI/AlertPresenter.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"
#include "UI/ScreenTextExtraction.h"
#include "UI/StateEditorRoute.h"
#include "UI/URLCommands/URLCommandImageSource.h"
#include "Utilities/L10n.h"

#include <QUuid>

#include <algorithm>
#include <memory>
#include <utility>

// The controller is built over a reference to *commands, so commands must stay declared first: it
// is then made before the controller and destroyed after it.
struct URLCommandOperations::DesktopIcons
{
    std::unique_ptr<CommandRunner> commands = CommandRunner::processes();
    DesktopIconController controller {*commands, DesktopSessions::current()};
};

URLCommandOperations::URLCommandOperations(const Parts& parts)
    : m_state(&parts.state)
    , m_parts(parts)
    , m_preferences(parts.state.preferences())
    , m_desktopIcons(std::make_unique<DesktopIcons>())
{
    // Called for their effect alone; the results are dropped. This is also the last use of the
    // plain state reference: the operations go through the weak m_state, because m_parts.state
    // would dangle once the state is gone.
    parts.state.captureFlow();
    parts.state.recordingFlow();
}

// Defined here because the header only declares DesktopIcons, and unique_ptr needs the complete
// type to delete it.
URLCommandOperations::~URLCommandOperations() = default;

CaptureFlowController* URLCommandOperations::captureFlow() const
{
    return StateEditorRoute::captureFlowOf(m_state.data(), m_parts.captureFlows);
}

// MARK: - Captures

CaptureFlowController* URLCommandOperations::flowTaking(bool unattended)
{
    // A null flow is returned as it is, without a log line or a notice, so callers need just one
    // null test for both "gone" and "refused".
    CaptureFlowController* flow = captureFlow();
    if (!flow || !flow->dropsRequest(unattended))
        return flow;
    qCWarning(lcApp) << "A link was not carried out: another capture or a recording is in progress";
    // The exchange lets only the first refusal start the wait. Three links refused while the same
    // capture runs set the flag once and lead to one warning, not three.
    if (!std::exchange(m_refusalToTell, true))
        tellRefusedWhenIdle();
    return nullptr;
}

void URLCommandOperations::tellRefusedWhenIdle()
{
    CaptureFlowController* flow = captureFlow();
    // With one capture running and one waiting, the first finish finds the flow still busy and
    // waits again; the second finds it idle and the warning appears. A null flow has nothing to
    // wait for and goes straight to the warning.
    if (flow && (flow->isCapturing() || flow->hasWaitingRequests())) {
        // The handler has to disconnect itself, but its connection exists only after connect
        // returns; the shared holder lets the lambda read it later. The queued delivery runs the
        // check from the event loop, after the flow's own code that emitted the signal has
        // returned.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(flow, &CaptureFlowController::flowFinished, flow, [this, connection] {
            // One connection serves one finish. Left in place, it would add a further check to
            // each later finish, since the call below connects again when the flow is still busy.
            QObject::disconnect(*connection);
            tellRefusedWhenIdle();
        }, Qt::QueuedConnection);
        return;
    }
    // Cleared before the warning is shown, so that a link refused from here on starts a new wait
    // and gets its own notice.
    m_refusalToTell = false;
    m_parts.alerts.showNonBlockingWarning(L10n::tr("Link Not Carried Out"),
                                          L10n::tr("Another capture or a recording was in progress when the link came. Try the link again."));
}

void URLCommandOperations::startAllInOneCapture()
{
    // The flow serves only as the gate here; the start itself goes through the state.
    if (m_state && flowTaking(false))
        m_state->startAllInOneCapture();
}

void URLCommandOperations::startCapture(CaptureMode mode, std::optional<CaptureOutputAction> action)
{
    if (CaptureFlowController* flow = flowTaking(false))
        flow->startCapture(mode, action);
}

void URLCommandOperations::captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> action)
{
    // The action decides whether the request counts as unattended, and the flow's dropsRequest
    // takes that into account. Most of the other starts pass false whatever their action.
    if (CaptureFlowController* flow = flowTaking(CaptureFlowController::isUnattended(action)))
        flow->captureSelection(selection, action);
}

void URLCommandOperations::replayLastCapture(std::optional<CaptureOutputAction> action)
{
    if (CaptureFlowController* flow = flowTaking(false))
        flow->replayLastCapture(action);
}

void URLCommandOperations::startFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> action)
{
    if (CaptureFlowController* flow = flowTaking(CaptureFlowController::isUnattended(action)))
        flow->startFullScreenCapture(displayID, action);
}

void URLCommandOperations::startSelfTimerCapture(CaptureSelection selection, std::optional<qint64> seconds,
                                                 std::optional<CaptureOutputAction> action)
{
    // The countdown runs 1 to 60 seconds whatever the link asks; the clamp here keeps the number an int.
    std::optional<int> countdown;
    // 0 becomes 1 and 300 becomes 60. Clamping happens in 64 bits before the cast, so a huge
    // number cannot wrap around. Without a number the countdown stays empty and the flow receives
    // no value.
    if (seconds)
        countdown = int(std::clamp<qint64>(*seconds, 1, 60));
    if (CaptureFlowController* flow = flowTaking(false))
        flow->startSelfTimerCapture(selection, countdown, action);
}

void URLCommandOperations::startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll)
{
    if (CaptureFlowController* flow = flowTaking(false))
        flow->startScrollingCapture(selection, autoScroll);
}

void URLCommandOperations::startRecording()
{
    // A recording passes the same gate as a capture, so it is the screenshot flow that decides
    // whether it is refused.
    if (m_state && flowTaking(false))
        m_state->startRecording();
}

// MARK: - Images

void URLCommandOperations::presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion)
{
    if (m_state)
        m_state->presentAnnotationEditor(image, std::move(completion));
}

void URLCommandOperations::setLastCapture(const QImage& image)
{
    if (m_state)
        m_state->setLastCapture(image);
}

void URLCommandOperations::pinImage(const QImage& image)
{
    // A fresh identifier for each call: pinning the same image twice makes two separate pins.
    m_parts.overlays.pins().pin(image, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), false);
}

void URLCommandOperations::extractText(const QImage& image, bool collapsingLinebreaks)
{
    ScreenTextExtraction::extractAndPresent(image, collapsingLinebreaks,
                                            ScreenTextExtraction::defaultRecognize(m_parts.textRecognition),
                                            ScreenTextExtraction::defaultPresent(m_parts.ocrResults),
                                            ScreenTextExtraction::defaultPresentFailure(m_parts.alerts),
                                            ScreenTextExtraction::defaultShowWorking(m_parts.ocrResults));
}

QCoro::Task<std::optional<CaptureHistoryItem>> URLCommandOperations::addQuickAccessItem(const QImage& image)
{
    // The limits as they are now, not as they were when the first link came.
    return m_parts.overlays.history().addQuickAccessItem(image, m_preferences.historyMaxCount(),
                                                         m_preferences.historyMaxAgeDays());
}

void URLCommandOperations::showQuickAccessOverlay(const CaptureHistoryItem& item, const QImage& image)
{
    // Uses captureFlow and not flowTaking, so a capture under way does not refuse the thumbnail. A
    // non-null flow also means that the state is still there to be dereferenced below.
    if (CaptureFlowController* flow = captureFlow())
        m_parts.overlays.thumbnails().showStoredItem(item, image,
                                                     flow->quickAccessActions(StateEditorRoute::through(*m_state)));
}

// MARK: - Windows

void URLCommandOperations::restoreRecentlyClosedPin()
{
    m_parts.overlays.pins().restoreMostRecentlyClosed();
}

void URLCommandOperations::openHistory()
{
    if (m_state)
        m_state->historyWindow.request();
}

void URLCommandOperations::openSettings(const std::optional<QString>& tab)
{
    if (!m_state)
        return;
    // Only an exact raw value names a tab; any other text opens the window as it was.
    std::optional<QString> rawValue;
    if (tab) {
        // An unknown name leaves rawValue empty, so the request is then the same as for a link
        // that names no tab.
        if (const std::optional<SettingsTab> named = SettingsTab::fromRawValue(*tab))
            rawValue = named->rawValue();
    }
    m_state->settingsWindow.request(rawValue);
}

void URLCommandOperations::applyDesktopIcons(DesktopIconAction action)
{
    // Nothing is restarted or ended: a desktop without a live setting for its icons is told so instead.
    if (!m_desktopIcons->controller.apply(action))
        m_parts.alerts.showWarning(L10n::tr("Desktop Icons Unchanged"),
                                   L10n::tr("Vellumix could not hide or show the icons of this desktop."));
}

// MARK: - Image sources

QCoro::Task<QImage> URLCommandOperations::loadImage(const QString& path)
{
    return m_parts.loader.load(path);
}

void URLCommandOperations::chooseImageFile(std::function<void(const QImage&)> completion)
{
    m_parts.imageSource.choose(std::move(completion));
}

std::optional<QImage> URLCommandOperations::imageFromClipboard()
{
    return URLCommandImageSource::fromClipboard();
}

// MARK: - Screens and prompts

CaptureTarget::SelectionResolution URLCommandOperations::resolveSelection(const CaptureTarget::PixelRect& rect,
                                                                          const CaptureTarget::Display& display) const
{
    return CaptureTarget::resolveSelection(rect, display, m_parts.screens);
}

CaptureTarget::DisplayResolution URLCommandOperations::resolveDisplayID(const CaptureTarget::Display& display) const
{
    return CaptureTarget::resolveDisplay(display, m_parts.screens);
}

void URLCommandOperations::warn(const QString& title, const QString& message)
{
    m_parts.alerts.showWarning(title, message);
}

void URLCommandOperations::presentConfirmation(const QString& title, const QString& message, const QString& confirmTitle,
                                               std::function<void(bool allowed)> answered)
{
    // The order of the titles carries the meaning: the confirming button must stay first, because
    // the answer is compared with the first button's code.
    m_parts.alerts.ask(AlertPresenter::makeAlert(title, message, {confirmTitle, L10n::tr("Cancel")}),
                        [answered = std::move(answered)](int response) {
                            // Any response other than the first button counts as not allowed.
                            answered(response == AlertPresenting::firstButtonReturn);
                        });
}
