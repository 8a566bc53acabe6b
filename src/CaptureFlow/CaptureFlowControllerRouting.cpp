// Delivery of finished screenshots: the settings-driven completion and the explicit output actions.

#include "CaptureFlow/CaptureFlowController.h"

#include "App/AppPreferences.h"
#include "CaptureFlow/CaptureFlowAlerts.h"
#include "CaptureFlow/CaptureFlowDesktop.h"
#include "CaptureFlow/CaptureFlowPresenting.h"
#include "CaptureFlow/CaptureHistoryAnnotationRoute.h"
#include "CaptureFlow/CapturedImageActions.h"
#include "CaptureFlow/CapturedImageThumbnailActions.h"
#include "CaptureFlow/CaptureSoundPlaying.h"
#include "History/CaptureHistoryAdmitting.h"
#include "History/ThumbnailPresenting.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

// Without an action the preferences decide, through routeSuccessfulCapture; with one, they supply
// only the save format and the sound. Image and session are taken by value because the awaited
// copy may suspend, and the coroutine's frame must own what it uses afterwards.
QCoro::Task<> CaptureFlowController::routeCapturedImage(QImage image, CaptureSession session,
                                                        std::optional<CaptureOutputAction> outputAction)
{
    if (!outputAction) {
        routeSuccessfulCapture(image, session);
        co_return;
    }
    // The controller can be destroyed while the copy is awaited, so this must be tested before
    // members are used again.
    QPointer<CaptureFlowController> self(this);
    const CaptureCompletionRouter router = completionRouter(session);
    // Read once for the whole action: a preference changed during the copy alters neither the
    // format nor the sound of this capture.
    const AppPreferencesSnapshot decision = router.beginSettlement(m_preferences);
    // The picture counts as pending until its history files and its save are written.
    const std::shared_ptr<const void> pending = m_pendingWrites.hold(image.sizeInBytes());
    // Done before the action, so the picture is on its way to the history even if a save fails or
    // the controller goes during the copy.
    const std::shared_ptr<CapturePersistenceTicket> ticket = storeCapture(image, session);  // whatever the action
    // The hold is shared by this frame, the recording coroutine and, for a save, the failure
    // callback. It ends when the last of them lets go, so neither a quick save nor a quick history
    // write ends it early.
    holdUntilRecorded(ticket, pending);
    router.emitEvent(QStringLiteral("complete.thumbnail_schedule"),
                     QStringLiteral("duration_ms=0 skipped=true external_action=true"));
    switch (outputAction->kind()) {
    case CaptureOutputAction::Kind::copy:
        if (m_parts.imageOutputs)
            co_await m_parts.imageOutputs->copyToClipboard(image);  // the sound follows the finished copy
        break;
    case CaptureOutputAction::Kind::save:
    {
        // Its failure is one of this flow's messages (a full disk fails every capture asked for meanwhile too), and
        // the capture's thumbnail stays to save it again from (on a full disk it is nowhere else). The callback,
        // and the hold with it, goes once the save has ended.
        const ImageFormat format = imageFormat(decision.defaultImageFormat);
        // Starts the save without waiting for it: the completion sound below can come before the
        // file is written, and the callback may run after this coroutine has ended. That is why it
        // holds copies of the image, session and ticket.
        CapturedImageActions::save(
            image, format, m_parts.imageOutputs,
            [self, alerts = m_parts.alerts, pending, image, session, ticket, format](const QString& failure) {
                // Reached on failure only. With the controller gone there is no thumbnail, and the
                // warning goes directly to the application's alerts, since m_messages went with
                // the controller.
                if (self)
                    self->presentThumbnail(image, session, ticket, format);
                AlertPresenting* shown = self ? &self->m_messages : alerts;
                if (shown)
                    shown->showWarning(L10n::tr("Save failed"), failure);
            });
        break;
    }
    case CaptureOutputAction::Kind::annotate:
        // The edited image gets a thumbnail whatever the showThumbnail setting says, unlike in
        // store(), which passes that setting on.
        annotationRoute(session, true)->annotate(image);
        break;
    case CaptureOutputAction::Kind::pin:
        // A fresh identifier for each pin, so pinning the same picture twice gives two distinct
        // pins.
        if (m_parts.imageOutputs)
            m_parts.imageOutputs->pin(image, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), false);
        break;
    case CaptureOutputAction::Kind::ocr:
        if (m_parts.imageOutputs)
            m_parts.imageOutputs->extractText(image, outputAction->collapsingLinebreaks());
        break;
    }
    // The router and the snapshot live in this frame, but the controller may have gone during the
    // copy; the sound is then left out.
    if (!self)
        co_return;
    router.playCompletionSound(outputAction->kind() == CaptureOutputAction::Kind::copy, decision);
}

// Hands the router three callbacks and lets it decide on their use. Each holds the controller
// through a QPointer and does nothing once it is gone; those that need the session own a copy.
void CaptureFlowController::routeSuccessfulCapture(const QImage& image, const CaptureSession& session)
{
    const QPointer<CaptureFlowController> self(this);
    CaptureCompletionActions<QImage, std::shared_ptr<CapturePersistenceTicket>> actions;
    actions.store = [self, session](const QImage& payload, const AppPreferencesSnapshot& decision)
        -> CaptureCompletionStep<std::shared_ptr<CapturePersistenceTicket>> {
        // The same empty step that store() gives when the editor takes the image over: there is no
        // ticket to pass on.
        if (!self)
            return std::nullopt;
        return self->store(payload, session, decision);
    };
    actions.presentThumbnail = [self, session](const QImage& payload, const std::shared_ptr<CapturePersistenceTicket>& ticket,
                                               const AppPreferencesSnapshot& decision) {
        if (self)
            self->presentThumbnail(payload, session, ticket, imageFormat(decision.defaultImageFormat));
    };
    actions.finish = [self](const QImage& payload, const AppPreferencesSnapshot& decision) {
        if (self)
            self->autoCopyToClipboardIfNeeded(payload, decision);
    };
    completionRouter(session).route(image, m_preferences, true, actions);
}

// Built anew for each capture, because the focus policy and the diagnostics depend on the session.
CaptureCompletionRouter CaptureFlowController::completionRouter(const CaptureSession& session) const
{
    CaptureCompletionConfiguration configuration;
    configuration.focusRestore =
        session.mode == CaptureMode::fullscreen ? CaptureFocusRestorePolicy::skip : CaptureFocusRestorePolicy::restore;
    // The restorer is copied, but its target is the controller's own m_focusReturn.
    // openAnnotationEditor makes that object forget its window, which therefore also reaches a
    // router built earlier.
    configuration.presentationRestorer = m_parts.restorer;
    // The window that had the focus when this flow began; nothing to restore without one, or once the image went
    // to the editor (which takes the focus itself).
    configuration.presentationRestorer.target = m_focusReturn;
    configuration.soundPlayer = m_parts.completionSoundPlayer;
    configuration.diagnostics = CaptureCompletionDiagnostics::capture(session, m_parts.diagnostics);
    return CaptureCompletionRouter(std::move(configuration));
}

// Keeps `pending` alive until the ticket's item is known, without making the caller wait. The
// ticket must not be null; storeCapture gives one even without a history.
void CaptureFlowController::holdUntilRecorded(std::shared_ptr<CapturePersistenceTicket> ticket,
                                              std::shared_ptr<const void> pending)
{
    // Both pointers are parameters and not captures: the lambda object dies at the end of this
    // statement, while parameters move into the coroutine's frame. The unnamed one is never read;
    // it only has to exist until the wait ends.
    [](std::shared_ptr<CapturePersistenceTicket> recording, std::shared_ptr<const void>) -> QCoro::Task<> {
        co_await recording->item();
    }(std::move(ticket), std::move(pending));
}

// The one way into the history, for fresh and edited images alike, so the owner hears of both.
std::shared_ptr<CapturePersistenceTicket> CaptureFlowController::storeCapture(const QImage& image,
                                                                              const std::optional<CaptureSession>& session)
{
    if (m_owner)
        m_owner->captureStored(image);
    if (m_parts.history)
        return m_parts.history->admit(image, session);
    // Already resolved with no item, so callers can await it or bind a thumbnail to it without a
    // special case.
    return CapturePersistenceTicket::resolved(std::nullopt);
}

// Goes through m_messages and not the application's alerts, so that it can count among the
// messages a new capture request waits for.
OneShotResult<bool> CaptureFlowController::presentFailure(const QString& message)
{
    return CaptureFlowAlerts::failure(&m_messages, message);
}

// The unedited capture is stored first, so it does not depend on how the editing ends. If the
// editor opens, the empty step withholds the ticket from the router, and with showThumbnail on,
// the thumbnail comes from presentAnnotatedThumbnail after the edit.
CaptureCompletionStep<std::shared_ptr<CapturePersistenceTicket>> CaptureFlowController::store(
    const QImage& image, const CaptureSession& session, const AppPreferencesSnapshot& decision)
{
    std::shared_ptr<CapturePersistenceTicket> ticket = storeCapture(image, session);
    if (!decision.openAnnotationEditorAfterCapture)
        return ticket;
    // The edited image is admitted again when the editor hands it back.
    annotationRoute(session, decision.showThumbnail)->annotate(image);
    return std::nullopt;
}

// The format is fixed for this thumbnail's actions, so a later change of preference does not reach
// it. Its annotation route asks for a thumbnail again, whatever the settings.
void CaptureFlowController::presentThumbnail(const QImage& image, const std::optional<CaptureSession>& session,
                                             std::shared_ptr<CapturePersistenceTicket> ticket, const ImageFormat& format)
{
    if (!m_parts.thumbnailPresenter)
        return;
    auto actions = std::make_shared<CapturedImageThumbnailActions>(m_parts.imageOutputs, m_parts.alerts, format,
                                                                   annotationRoute(session, true));
    m_parts.thumbnailPresenter->show(image, session, format, std::move(ticket), std::move(actions));
}

// The zero timer runs the copy on a later turn of the event loop. The lambda owns the image and a
// share of the outputs, so the caller's reference may end before then.
void CaptureFlowController::autoCopyToClipboardIfNeeded(const QImage& image, const AppPreferencesSnapshot& decision)
{
    if (!decision.autoCopyToClipboard || !m_parts.imageOutputs)
        return;
    // After the flow's end, and only while this controller lasts: the outputs use the application's own parts (its
    // worker pools), which go with it.
    QTimer::singleShot(0, this, [outputs = m_parts.imageOutputs, image] { outputs->copyToClipboard(image); });
}

// The route keeps m_annotating weakly, so a thumbnail that outlives the flow neither extends its
// life nor calls into it.
std::shared_ptr<AnnotationRoute> CaptureFlowController::annotationRoute(const std::optional<CaptureSession>& session,
                                                                        bool presentingThumbnail)
{
    return std::make_shared<CaptureHistoryAnnotationRoute>(session, m_annotating, presentingThumbnail);
}

// Without a presenter the completion is never called, so no edited image is stored, and the focus
// target stays as it was.
void CaptureFlowController::openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion)
{
    if (!m_parts.presenter)
        return;
    m_focusReturn->forgetWindow();  // the editor takes the focus: do not hand it back elsewhere
    m_parts.presenter->openAnnotationEditor(image, std::move(completion));
}

std::shared_ptr<CapturePersistenceTicket> CaptureFlowController::storeAnnotatedCapture(
    const QImage& image, const std::optional<CaptureSession>& session)
{
    return storeCapture(image, session);
}

// The thumbnail shown here can be annotated in turn, which leads back through
// storeAnnotatedCapture to this method, once for each edit.
void CaptureFlowController::presentAnnotatedThumbnail(const QImage& image, const std::optional<CaptureSession>& session,
                                                      std::shared_ptr<CapturePersistenceTicket> ticket)
{
    // No snapshot by now: the format set when the editor closes.
    presentThumbnail(image, session, std::move(ticket), imageFormat(m_preferences.defaultImageFormat()));
}

// Passes the preferences themselves, where presentThumbnail passes a format already chosen. The
// QPointer becomes null if they are destroyed before these actions are.
std::shared_ptr<ThumbnailActions> CaptureFlowController::quickAccessActions(std::shared_ptr<AnnotationRoute> annotation)
{
    return std::make_shared<CapturedImageThumbnailActions>(m_parts.imageOutputs, m_parts.alerts,
                                                           QPointer<const AppPreferences>(&m_preferences),
                                                           std::move(annotation));
}
