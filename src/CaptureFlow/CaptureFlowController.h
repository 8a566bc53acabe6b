#pragma once

#include "App/CaptureFlowing.h"
#include "App/LastCaptureSelectionMemory.h"
#include "Capture/CaptureSelection.h"
#include "Capture/CaptureSelectionCaptureResult.h"
#include "Capture/CaptureSession.h"
#include "Capture/PreviousCaptureReplay.h"
#include "CaptureFlow/AllInOneModeSwitch.h"
#include "CaptureFlow/CaptureAnnotating.h"
#include "CaptureFlow/CaptureCompletionDiagnostics.h"
#include "CaptureFlow/CaptureCompletionRouter.h"
#include "CaptureFlow/CaptureFlowGate.h"
#include "CaptureFlow/CaptureFlowMessages.h"
#include "CaptureFlow/CaptureFlowOwner.h"
#include "CaptureFlow/CaptureOutputAction.h"
#include "CaptureFlow/CapturedImageOutputs.h"
#include "CaptureFlow/DeferredCaptureRequests.h"
#include "CaptureFlow/GatedFlow.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"
#include "CaptureFlow/PendingPictureWrites.h"
#include "CaptureFlow/WindowFocusReturn.h"
#include "History/AnnotationRoute.h"
#include "History/CapturePersistenceTicket.h"
#include "History/ThumbnailActions.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;
class AppPreferences;
class CaptureFlowDesktop;
class CaptureFlowPresenting;
class CaptureHistoryAdmitting;
class CaptureSoundPlaying;
class ScreenCaptureProviding;
class ThumbnailPresenting;

// Runs every interactive screenshot: the request passes the gate (one flow at a time, none while the owner is
// busy, none without permission), the backend captures (the screenshot tool, a display, the all-in-one overlay,
// a self-timer, a scrolling capture), the selection is remembered for "previous area", and the image is
// delivered: by an explicit output action, or by the completion settings (history, editor or thumbnail,
// automatic copy, sound), with the focus given back to the window that had it. A failure ends in one alert.
//
// Contract:
// - Each entry point returns at once; its flow runs as a task of its own that nothing keeps. A request that
//   finds the gate held by a running flow, or the owner busy, is dropped without a sign. A request made while
//   one of the flow's own messages is open (a failure, "Save failed") waits for it instead: once it is closed and
//   the gate is free, the newest request of each kind starts, one after another. An unattended capture (below)
//   that finds another flow running is kept too, each one, and runs in the order asked once the gate is free; so
//   is one that comes while the pictures of earlier captures still being written pass a bound (PendingPictureWrites).
// - The gate is released on every way out of a flow: its end, a cancel, an error (after the alert is
//   dismissed), an exception of any kind, and a flow abandoned without being resumed. The all-in-one mode
//   switches release it before handing the new request to the owner.
// - A full screen "under the pointer" decides its display once, before capturing, and remembers that display.
// - What is handed to longer-lived objects (annotation routes and with them thumbnail buttons, the editor's
//   completion, the focus restore) holds the controller weakly; once it is gone they do nothing (the desktop is
//   asked nothing more, an edited image is stored nowhere).
// Main thread only.
class CaptureFlowController : public QObject, public CaptureFlowing, private GatedFlow, private CaptureAnnotating
{
    Q_OBJECT

public:
    // Pointers must outlive the controller; a missing part skips its steps.
    struct Parts
    {
        ScreenCaptureProviding* captureProvider = nullptr;
        AppPreferences* preferences = nullptr;
        // Without it, permission counts as granted, no focus is given back, no display is under the pointer and
        // nothing is there to capture again.
        CaptureFlowDesktop* desktop = nullptr;
        // Without it, no editor opens and the self-timer ends at once.
        CaptureFlowPresenting* presenter = nullptr;
        // Without it, nothing enters the history.
        CaptureHistoryAdmitting* history = nullptr;
        ThumbnailPresenting* thumbnailPresenter = nullptr;
        // Failures are modal warnings titled "Vellumix".
        AlertPresenting* alerts = nullptr;
        std::shared_ptr<CaptureSoundPlaying> completionSoundPlayer;
        // The clipboard, the Desktop, pins and text recognition; shared with the thumbnails' buttons. Without it
        // those steps are skipped.
        std::shared_ptr<CapturedImageOutputs> imageOutputs;
        // Attempts, delay and pause of the focus restore; its target is set per flow from `desktop`.
        InteractiveCapturePresentationRestorer restorer;
        CaptureCompletionDiagnostics::Sink diagnostics = CaptureCompletionDiagnostics::discard;
    };

    // Without an owner, nothing keeps the flow busy and nobody hears of it.
    explicit CaptureFlowController(Parts parts, std::unique_ptr<CaptureFlowOwner> owner = nullptr,
                                   QObject* parent = nullptr);
    ~CaptureFlowController() override;

    // CaptureFlowing
    void startCapture(CaptureMode mode) override { startCapture(mode, std::nullopt); }
    void startFullScreenCapture(std::optional<quint32> displayID) override { startFullScreenCapture(displayID, std::nullopt); }
    void startAllInOneCapture() override;
    void replayLastCapture() override { replayLastCapture(std::nullopt); }

    void startCapture(CaptureMode mode, std::optional<CaptureOutputAction> outputAction);
    void startFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> outputAction);
    void captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> outputAction = std::nullopt);
    void replayLastCapture(std::optional<CaptureOutputAction> outputAction);
    // Without seconds the setting decides; below 1 counts as 1.
    void startSelfTimerCapture(CaptureSelection selection, std::optional<int> seconds = std::nullopt,
                               std::optional<CaptureOutputAction> outputAction = std::nullopt);
    // Without a selection the region is chosen on the overlay; without autoScroll the setting decides.
    void startScrollingCapture(std::optional<CaptureSelection> selection = std::nullopt,
                               std::optional<bool> autoScroll = std::nullopt);

    bool isCapturing() const { return m_gate.isActive(); }
    // A capture that needs nobody: a copy, save or pin of the full screen or of a given area.
    static bool isUnattended(const std::optional<CaptureOutputAction>& outputAction);
    // Whether a request made now would be dropped because another capture or a recording runs (not while one of
    // the flow's messages is open: it waits for that). An unattended capture is dropped only by a recording.
    bool dropsRequest(bool unattended) const;
    // Whether requests wait to be started (under a message, or for their turn).
    bool hasWaitingRequests() const { return !m_deferred.isEmpty(); }
    // The thumbnail actions of a capture already in the history (thumbnails reopened at launch). Its annotated
    // image goes where `annotation` says (the owner's last capture), never into the history as a new item.
    std::shared_ptr<ThumbnailActions> quickAccessActions(std::shared_ptr<AnnotationRoute> annotation);

    // The format a step writes for a completion decision: JPEG at 0.9 or PNG.
    static ImageFormat imageFormat(ImageFormatPreference preference);

signals:
    // A flow ended (delivered, cancelled or failed) and released the gate; for tests and benchmarks.
    void flowFinished();

private:
    struct ExecutionResult;
    // Where the focus goes back to after the current flow; cleared when the flow hands the image to the editor.
    // GatedFlow: busy by the owner, permitted by the desktop, refused through the alerts.
    bool isBusyElsewhere() const override;
    bool hasPermission() const override;
    void gateActiveChanged(bool active) override;
    void permissionDenied() override;

    // `hasPermission`, when given, admits the flow in place of the usual permission; the stream's, for now.
    QCoro::Task<> runGated(std::function<QCoro::Task<>()> body, std::function<bool()> hasPermission = {});
    QCoro::Task<> runCapture(CaptureMode mode, std::optional<CaptureOutputAction> outputAction);
    QCoro::Task<std::optional<ExecutionResult>> capture(CaptureMode mode);
    QCoro::Task<> runFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> outputAction);
    QCoro::Task<> runSelectionCapture(CaptureSelection selection, std::optional<CaptureOutputAction> outputAction);
    QCoro::Task<> runAllInOneCapture();
    QCoro::Task<> routeAllInOneSelection(CaptureSelectionCaptureResult result, CaptureSession session);
    QCoro::Task<> runPreviousCapture(std::optional<CaptureOutputAction> outputAction);
    QCoro::Task<std::optional<QImage>> captureSelectionAfterTimer(CaptureSelection selection, std::optional<int> seconds);
    QCoro::Task<> runSelfTimerCapture(CaptureSelection selection, std::optional<int> seconds,
                                      std::optional<CaptureOutputAction> outputAction);
    QCoro::Task<> runScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll);
    // What admits a scrolling capture, however it was started: the screen stream's permission.
    std::function<bool()> streamPermission() const;
    // A scrolling capture refused for want of that permission: where the desktop has no way to stream at all, says so.
    void streamPermissionDenied();

    void remember(const std::optional<StoredCaptureSelection>& stored);
    // An overlay the person closed gives the focus back as a delivered capture does: our windows, shown again once
    // the overlay's picture was taken, may have been given it by the window manager meanwhile.
    void returnFocusAfterCancel();

    // Completion (CaptureFlowControllerRouting.cpp).
    QCoro::Task<> routeCapturedImage(QImage image, CaptureSession session, std::optional<CaptureOutputAction> outputAction);
    void routeSuccessfulCapture(const QImage& image, const CaptureSession& session);
    CaptureCompletionRouter completionRouter(const CaptureSession& session) const;
    CaptureCompletionStep<std::shared_ptr<CapturePersistenceTicket>> store(const QImage& image, const CaptureSession& session,
                                                                          const AppPreferencesSnapshot& decision);
    void presentThumbnail(const QImage& image, const std::optional<CaptureSession>& session,
                          std::shared_ptr<CapturePersistenceTicket> ticket, const ImageFormat& format);
    void autoCopyToClipboardIfNeeded(const QImage& image, const AppPreferencesSnapshot& decision);
    std::shared_ptr<AnnotationRoute> annotationRoute(const std::optional<CaptureSession>& session, bool presentingThumbnail);
    std::shared_ptr<CapturePersistenceTicket> storeCapture(const QImage& image, const std::optional<CaptureSession>& session);
    // Keeps `pending` until the ticket's history item is recorded (or refused).
    static void holdUntilRecorded(std::shared_ptr<CapturePersistenceTicket> ticket, std::shared_ptr<const void> pending);

    // CaptureAnnotating
    void openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) override;
    std::shared_ptr<CapturePersistenceTicket> storeAnnotatedCapture(const QImage& image,
                                                                    const std::optional<CaptureSession>& session) override;
    void presentAnnotatedThumbnail(const QImage& image, const std::optional<CaptureSession>& session,
                                   std::shared_ptr<CapturePersistenceTicket> ticket) override;
    // Awaiting the result resumes once the warning is closed.
    OneShotResult<bool> presentFailure(const QString& message);
    // Keeps `request` for later when one of the flow's messages is open; true when it was kept.
    bool deferredUnderMessage(const QString& kind, std::function<void()> request);
    // Keeps an unattended `request` for its turn while another flow runs or earlier ones wait; true when kept.
    bool keptForItsTurn(const std::optional<CaptureOutputAction>& outputAction, std::function<void()> request);
    // Starts kept requests, from the event loop, once no message is open and the gate is free.
    void startDeferredSoon();
    void startDeferred();

    Parts m_parts;
    std::unique_ptr<CaptureFlowOwner> m_owner;
    AppPreferences& m_preferences;
    CaptureFlowGate m_gate;
    CaptureFlowMessages m_messages {m_parts.alerts, [this] { startDeferredSoon(); }};
    DeferredCaptureRequests m_deferred;
    // While kept requests are being started: the one started goes ahead of those still kept.
    bool m_startingDeferred = false;
    LastCaptureSelectionMemory m_lastSelectionMemory;
    std::shared_ptr<WindowFocusReturn> m_focusReturn = std::make_shared<WindowFocusReturn>(nullptr, nullptr, std::nullopt);
    PendingPictureWrites m_pendingWrites {PendingPictureWrites::defaultBound, [this] { startDeferredSoon(); }};
    // How annotation routes reach this controller: they hold it weakly and find it gone once this member is.
    // Owns nothing (the deleter does nothing); declared last, so it goes first.
    std::shared_ptr<CaptureAnnotating> m_annotating {static_cast<CaptureAnnotating*>(this), [](CaptureAnnotating*) {}};
};
