/*
 * Takes one editing session at a time from the store to the screen and back out as a finished
 * image. sync() compares the store's session with the one shown, then shows, clears, asks or
 * waits. Done, Copy and Save As go through compositeImage(), which takes a snapshot on the calling
 * thread, renders it on a one-thread pool and passes the result to a completion. Closing takes two
 * passes: the first request is refused and may ask about unsaved changes, then closeWindow() sets
 * m_allowsClosing and closes again.
 */
#include "UI/Editor/AnnotationEditorSceneController.h"

#include "App/AppPreferences.h"
#include "App/Editor/AnnotationEditorExport.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "Platform/LogCategories.h"
#include "Storage/ExportManager.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Editor/AnnotationCanvasViewControl.h"
#include "UI/AnnotationBackgroundImageChooser.h"
#include "UI/Editor/AnnotationEditorScreenSizer.h"
#include "UI/Editor/SaveDialogImageSaver.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/PoolThreadName.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QtConcurrent>

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it. The
// alerts pointer and the callback are used only while the context object still exists; a failure
// is logged either way.
QCoro::Task<> copyReportingFailure(QImage image, BackgroundImageEncoder encoder, QPointer<QObject> context,
                                   AlertPresenting* alerts, std::function<void()> whenCopied)
{
    const bool copied = co_await ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), encoder);
    if (copied && context)
        whenCopied();
    if (!copied) {
        qCCritical(lcAnnotation) << "the annotated image could not be put on the clipboard";
        if (context)
            alerts->showWarning(L10n::tr("Copy failed"), L10n::tr("The image could not be put on the clipboard."));
    }
}

}  // namespace

AnnotationEditorSceneController::AnnotationEditorSceneController(AnnotationEditorSessionStore& sessionStore,
                                                                 AppPreferences* preferences,
                                                                 AlertPresenting& alerts, ImageOutput output,
                                                                 QObject* parent)
    : QObject(parent)
    , m_sessionStore(sessionStore)
    , m_preferences(preferences)
    , m_alerts(alerts)
    , m_output(std::move(output))
    , m_imageSaver(std::make_unique<SaveDialogImageSaver>(m_output.writer, alerts))
    , m_windowSizer(std::make_unique<AnnotationEditorScreenSizer>())
{
    // One thread, so renders never run side by side.
    m_exportThread.setMaxThreadCount(1);
    m_exportThread.setObjectName(QStringLiteral("vx-editor-out"));
    // Queued, as the window's own view would: a session finished from inside the canvas's call chain is cleared
    // only after that chain has returned.
    connect(&m_sessionStore, &AnnotationEditorSessionStore::currentSessionChanged, this,
            [this] { sync(m_sessionStore.currentSession()); }, Qt::QueuedConnection);
    // The store may already hold a session, for which no change signal will come.
    sync(m_sessionStore.currentSession());
}

AnnotationEditorSceneController::~AnnotationEditorSceneController() = default;

std::optional<AnnotationBackgroundImage> AnnotationEditorSceneController::chooseBackgroundImage()
{
    return AnnotationBackgroundImageChooser(m_alerts, {}, m_window).choose();
}

std::optional<QUuid> AnnotationEditorSceneController::activeSessionID() const
{
    return m_activeSession ? std::optional(m_activeSession->id) : std::nullopt;
}

AnnotationCanvasView* AnnotationEditorSceneController::canvasView() const
{
    return m_canvas ? m_canvas->canvasView() : nullptr;
}

void AnnotationEditorSceneController::sync(const std::optional<AnnotationEditorSession>& session)
{
    // Replacing the model or canvas now would pull them from under the running export. The
    // finished handler in compositeImage() calls sync() again with whatever the store holds by
    // then.
    if (m_model && m_model->isExporting()) {
        m_syncAfterExport = true;
        return;
    }
    if (!session) {
        // While a close is under way the display is left alone, and windowWillClose() clears it.
        // abandon(), for instance, empties the store and sets the flag through closeWindow()
        // before the queued sync arrives.
        if (!m_allowsClosing)
            clearDisplayedSession();
        return;
    }
    // The same session again must not rebuild the model, which would drop the canvas and the
    // annotations on it.
    if (m_activeSession && m_activeSession->id == session->id)
        return;
    if (m_activeSession && m_canvas && m_canvas->hasUnsavedChanges() && !m_allowsClosing) {
        replaceWithNewSession(*session);
        return;
    }
    showSession(*session);
}

// A new image while the one on screen has unsaved annotations: the user decides first.
void AnnotationEditorSceneController::replaceWithNewSession(const AnnotationEditorSession& session)
{
    if (m_isAskingToReplace)
        return;
    m_isAskingToReplace = true;
    // The answer may come after the controller is gone, hence the guarded pointer.
    m_alerts.confirmReplacingUnsavedChanges([self = QPointer(this), session](int answer) {
        if (!self)
            return;
        self->m_isAskingToReplace = false;
        self->replacedWithNewSession(session, answer);
    });
}

void AnnotationEditorSceneController::replacedWithNewSession(const AnnotationEditorSession& session, int answer)
{
    // Copied because the export finishes later, and the failure path needs this session to put it
    // back into the store.
    const std::optional<AnnotationEditorSession> shown = m_activeSession;
    if (answer == AlertPresenting::firstButtonReturn) {
        compositeImage([this, shown](const QImage& image) {
            if (image.isNull()) {
                reportExportFailure();
                m_sessionStore.setCurrentSession(shown);
                return;
            }
            deliver(*shown, image);
            if (m_sessionStore.currentSession())
                showSession(*m_sessionStore.currentSession());
        });
    } else if (answer == AlertPresenting::secondButtonReturn) {
        showSession(session);
    } else {
        // The new request is dropped; the store shows the session on screen again.
        m_sessionStore.setCurrentSession(shown);
    }
}

void AnnotationEditorSceneController::showSession(const AnnotationEditorSession& session)
{
    if (m_activeSession && m_activeSession->id == session.id)
        return;
    // Every session gets its own model, so nothing set in the previous one carries over.
    auto* model = new AnnotationEditorModel(m_preferences, this);
    connect(model, &AnnotationEditorModel::copyRequested, this, [this] { copyToClipboard(); });
    connect(model, &AnnotationEditorModel::saveAsRequested, this, [this] { saveAs(); });
    connect(model, &AnnotationEditorModel::doneRequested, this, [this] { finish(); });
    connect(model, &AnnotationEditorModel::cancelRequested, this, [this] { requestCloseWithPrompt(); });
    // "Choose Image…" asks with the open dialog over the editor window; the model is this controller's child.
    model->setBackgroundImageChooser(this);
    // Deferred deletion lets any call still running inside the old model return first.
    if (m_model)
        m_model->deleteLater();
    // Until attachCanvas() is called again, canvasView() is null, so compositeImage() does nothing
    // and a quit finds nothing to keep.
    m_canvas.reset();
    m_keptForQuit = false;
    m_activeSession = session;
    m_sourceImage = session.image;
    m_model = model;
    // Emitted after session, image and model are all set, so that listeners reading them see the
    // new session.
    emit modelChanged();
    if (m_window)
        configure(m_window, session.image, session.id);
}

void AnnotationEditorSceneController::clearDisplayedSession()
{
    // Remembered before the reset, so clearing an already empty display emits nothing.
    const bool hadModel = m_model;
    m_activeSession.reset();
    m_sourceImage = QImage();
    if (m_model)
        m_model->deleteLater();
    m_model = nullptr;
    m_canvas.reset();
    // Forgotten so that the next session shown sizes its window afresh.
    m_configuredWindowSessionID.reset();
    if (hadModel)
        emit modelChanged();
}

void AnnotationEditorSceneController::attachCanvas(AnnotationCanvasView* canvas)
{
    if (!canvas)
        return;
    // Attaching the same view again keeps its control; a different view gets a new one. The model
    // is handed the control in both cases.
    if (!m_canvas || m_canvas->canvasView() != canvas)
        m_canvas = std::make_shared<AnnotationCanvasViewControl>(canvas);
    if (m_model)
        m_model->attachCanvas(m_canvas);
    // Without a window the focus waits for attachWindow(), which sets it, so canvas and window may
    // arrive in either order.
    if (m_window)
        canvas->setFocus();
}

void AnnotationEditorSceneController::attachWindow(QWidget* window)
{
    m_window = window;
    if (m_activeSession && !m_sourceImage.isNull()) {
        configure(window, m_sourceImage, m_activeSession->id);
        if (auto* canvas = canvasView())
            canvas->setFocus();
    }
}

void AnnotationEditorSceneController::configure(QWidget* window, const QImage& image, const QUuid& sessionID)
{
    // Each session sizes the window once. Attaching the window again with the same session leaves
    // a size the user has chosen since.
    if (m_configuredWindowSessionID == sessionID)
        return;
    if (m_windowSizer)
        m_windowSizer->sizeWindow(*window, image);
    m_configuredWindowSessionID = sessionID;
}

// Answers true only on the pass that closeWindow() has started. Otherwise it refuses and, unless
// an export is running, begins the closing itself, so that a question or a render can finish
// before the window goes.
bool AnnotationEditorSceneController::windowShouldClose()
{
    if (m_allowsClosing)
        return true;
    if (m_model && m_model->isExporting())
        return false;
    requestCloseWithPrompt();
    return false;
}

void AnnotationEditorSceneController::windowWillClose()
{
    // Back to false, or the next session's window would close without asking.
    m_allowsClosing = false;
    clearDisplayedSession();
}

void AnnotationEditorSceneController::requestCloseWithPrompt()
{
    if (m_canvas && m_canvas->hasUnsavedChanges()) {
        // One question for the close requests that come before it is answered.
        if (std::exchange(m_isAskingToClose, true))
            return;
        m_alerts.confirmUnsavedChanges([self = QPointer(this)](int answer) {
            if (!self)
                return;
            self->m_isAskingToClose = false;
            // The first button renders and delivers, the second gives the annotations up. With any
            // other answer the editor stays open as it was.
            if (answer == AlertPresenting::firstButtonReturn)
                self->finish();
            else if (answer == AlertPresenting::secondButtonReturn)
                self->abandon();
        });
        return;
    }
    abandon();
}

void AnnotationEditorSceneController::prepareForQuit(
    bool mayAsk, const std::function<void(const QImage&, std::function<void()>)>& keep, std::function<void(bool)> proceed)
{
    AnnotationCanvasView* canvas = canvasView();
    // A canvas view exists only through m_canvas, so the null test must come before m_canvas is
    // used. m_keptForQuit stops a second quit attempt from storing the same session twice.
    if (!canvas || m_sourceImage.isNull() || !m_canvas->hasUnsavedChanges() || m_keptForQuit) {
        proceed(true);
        return;
    }
    if (mayAsk) {
        // The question is about this window's content, so it is brought forward first.
        if (m_window) {
            m_window->show();
            m_window->raise();
            m_window->activateWindow();
        }
        m_alerts.confirmUnsavedChanges([self = QPointer(this), keep, proceed](int answer) {
            // If the controller has gone there is nothing left to keep, yet the quit still needs
            // its answer.
            if (answer == AlertPresenting::secondButtonReturn || !self) {
                proceed(true);
                return;
            }
            if (answer != AlertPresenting::firstButtonReturn) {
                proceed(false);  // Cancel, or the question closed: the quit is off
                return;
            }
            if (self->m_keptForQuit || !self->canvasView()) {
                proceed(true);  // kept meanwhile by a quit nobody could answer
                return;
            }
            self->keepForQuit(keep, proceed);
        });
        return;
    }
    keepForQuit(keep, std::move(proceed));
}

void AnnotationEditorSceneController::keepForQuit(
    const std::function<void(const QImage&, std::function<void()>)>& keep, std::function<void(bool proceed)> proceed)
{
    AnnotationCanvasView* canvas = canvasView();
    // Rendered here and now: the quit must not wait on the export thread, nor be refused by an export under way.
    if (m_model && m_model->cropSession())
        m_model->leaveCrop(true, true);
    // Done before the snapshot, which takes the document as it stands; text still being typed
    // would otherwise be left out.
    canvas->orchestrator().commitPendingText();
    const QImage image = AnnotationEditorExport::render(AnnotationEditorExport::snapshot(
        m_sourceImage, canvas->orchestrator().document(), canvas->imageDisplaySize()));
    // Set even if the render failed, so a later quit does not try again. showSession() resets it
    // for the next session.
    m_keptForQuit = true;
    if (image.isNull() || !keep) {
        qCCritical(lcAnnotation) << "the annotated image could not be rendered at quit";
        proceed(true);
        return;
    }
    // The quit goes on only once the image has been stored.
    keep(image, [proceed] { proceed(true); });
}

void AnnotationEditorSceneController::abandon()
{
    // Only the session on screen is given up; a newer one waiting in the store stays.
    if (m_activeSession && m_sessionStore.currentSession() && m_sessionStore.currentSession()->id == m_activeSession->id)
        m_sessionStore.setCurrentSession(std::nullopt);
    closeWindow();
}

void AnnotationEditorSceneController::closeWindow()
{
    if (m_window) {
        // Lets windowShouldClose() agree to the queued close and keeps sync() from clearing the
        // display before then.
        m_allowsClosing = true;
        // Queued: this may run inside the window's own close request, which ignores a nested close.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    } else {
        m_allowsClosing = false;
        clearDisplayedSession();
    }
}

void AnnotationEditorSceneController::finish()
{
    const std::optional<AnnotationEditorSession> finished = m_activeSession;
    if (!finished)
        return;
    // The session was copied above because this completion runs later, when the render is done. A
    // failed render leaves the editor open with its annotations.
    compositeImage([this, finished](const QImage& image) {
        if (image.isNull()) {
            reportExportFailure();
            return;
        }
        deliver(*finished, image);
        // A newer image that arrived meanwhile is shown next instead of closing the window.
        if (m_sessionStore.currentSession())
            sync(m_sessionStore.currentSession());
        else
            closeWindow();
    });
}

// A session still current is finished through the store. One that a newer request has already
// displaced there, as when replacing unsaved annotations, has its own completion called directly,
// so the newer session stays untouched.
void AnnotationEditorSceneController::deliver(const AnnotationEditorSession& session, const QImage& image)
{
    const auto& current = m_sessionStore.currentSession();
    if (current && current->id == session.id)
        m_sessionStore.finishCurrentSession(image);
    else if (session.completion)
        session.completion(image);
}

void AnnotationEditorSceneController::reportExportFailure()
{
    qCCritical(lcAnnotation) << "the annotated image could not be rendered";
    m_alerts.showWarning(L10n::tr("Export failed"), L10n::tr("The annotated image could not be made."));
}

void AnnotationEditorSceneController::copyToClipboard()
{
    compositeImage([this](const QImage& image) {
        if (image.isNull()) {
            reportExportFailure();
            return;
        }
        // exportedNow() is called here, inside the completion, while m_exportingContent still
        // belongs to this export. The copy marks that content as exported only if it succeeds.
        copyReportingFailure(image, m_output.encoder, this, &m_alerts, exportedNow());
    });
}

void AnnotationEditorSceneController::saveAs()
{
    // The format is fixed when saving is requested, before the render. Without preferences it is
    // PNG.
    const ImageFormat format = m_preferences && m_preferences->defaultImageFormat() == ImageFormatPreference::jpeg
        ? ImageFormat::jpeg(0.9)
        : ImageFormat::png();
    compositeImage([this, format](const QImage& image) {
        if (image.isNull()) {
            reportExportFailure();
            return;
        }
        if (m_imageSaver)
            m_imageSaver->saveImage(image, format, exportedNow());
    });
}

std::function<void()> AnnotationEditorSceneController::exportedNow()
{
    // The document as this export took it; the person may have drawn on by the time the file is written.
    QPointer<AnnotationCanvasView> canvas = canvasView();
    // The content is captured by value, because the next export overwrites m_exportingContent.
    return [canvas, content = m_exportingContent] {
        if (canvas)
            canvas->markExported(content);
    };
}

// The completion gets a null image when the render fails. It is not called at all if an export is
// already running or there is no canvas or source image. The caller gets control back before the
// render is finished.
void AnnotationEditorSceneController::compositeImage(std::function<void(const QImage&)> completion)
{
    if (m_model && m_model->isExporting())
        return;
    AnnotationCanvasView* canvas = canvasView();
    if (!canvas || m_sourceImage.isNull())
        return;
    if (m_model && m_model->cropSession())
        m_model->leaveCrop(true, true);
    canvas->orchestrator().commitPendingText();
    // Taken here so that the worker needs nothing but these inputs and never touches the canvas or
    // the model.
    AnnotationCompositeInputs inputs = AnnotationEditorExport::snapshot(
        m_sourceImage, canvas->orchestrator().document(), canvas->imageDisplaySize());
    m_exportingContent = AnnotationContentState::of(canvas->orchestrator().document());
    beginExport();
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so that even a very quick render cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, completion = std::move(completion)] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        // Ended before the completion runs, so that the completion may call sync() or start
        // another export without being turned away.
        endExport();
        completion(image);
        // If the completion has started another export, the flag stays set and that export's
        // handler catches up instead.
        if (m_syncAfterExport && !(m_model && m_model->isExporting())) {
            m_syncAfterExport = false;
            sync(m_sessionStore.currentSession());
        }
    });
    watcher->setFuture(QtConcurrent::run(&m_exportThread, namedAfter(m_exportThread, [inputs = std::move(inputs)] {
                                             return AnnotationEditorExport::render(inputs);
                                         })));
}

// The model's exporting flag is what makes sync() wait, windowShouldClose() refuse and
// compositeImage() return early, so each call must be matched by endExport().
void AnnotationEditorSceneController::beginExport()
{
    if (m_model)
        m_model->setExporting(true);
    if (auto* canvas = canvasView())
        canvas->setInteractionSuspended(true);
}

void AnnotationEditorSceneController::endExport()
{
    if (m_model)
        m_model->setExporting(false);
    if (auto* canvas = canvasView())
        canvas->setInteractionSuspended(false);
}
