#pragma once

#include "Annotation/Editing/AnnotationContentState.h"
#include "App/Editor/AnnotationBackgroundImageChoosing.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSession.h"
#include "Storage/ImageFormat.h"
#include "Storage/ImageOutput.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;
class AnnotationCanvasView;
class AnnotationCanvasViewControl;
class AnnotationEditorScreenSizer;
class AnnotationEditorSessionStore;
class AppPreferences;
class QWidget;
class SaveDialogImageSaver;

// Turns the session store's current session into a fresh editor model per session, sizes the window once per
// session, asks before closing (or replacing) unsaved annotations, and ends a session by handing the composited
// image back or by abandoning it. Exports render copies of the document on a worker; meanwhile the canvas takes
// no input and the window refuses to close. GUI thread only.
class AnnotationEditorSceneController : public QObject, private AnnotationBackgroundImageChoosing
{
    Q_OBJECT

public:
    // `output` copies and saves the annotated image.
    AnnotationEditorSceneController(AnnotationEditorSessionStore& sessionStore, AppPreferences* preferences,
                                    AlertPresenting& alerts, ImageOutput output, QObject* parent = nullptr);
    ~AnnotationEditorSceneController() override;

    AnnotationEditorModel* model() const { return m_model; }
    const QImage& sourceImage() const { return m_sourceImage; }
    std::optional<QUuid> activeSessionID() const;
    AnnotationCanvasView* canvasView() const;

    // Shows the session (a new model when its id is new), or clears the editor for none.
    void sync(const std::optional<AnnotationEditorSession>& session);
    void attachCanvas(AnnotationCanvasView* canvas);
    void attachWindow(QWidget* window);
    // Every request to close the window: true when it may close now.
    bool windowShouldClose();
    void windowWillClose();

    void requestCloseWithPrompt();
    // Before the application quits, with unsaved annotations on screen: asks when `mayAsk` ("Save" and no
    // question both keep them, "Don't Save" gives them up, "Cancel" answers false); a kept image is rendered at
    // once and handed to `keep`, whose continuation lets the quit go on. Without unsaved annotations the quit
    // goes on at once.
    void prepareForQuit(bool mayAsk, const std::function<void(const QImage&, std::function<void()>)>& keep,
                        std::function<void(bool proceed)> proceed);
    void finish();
    void copyToClipboard();
    void saveAs();
    // Renders the document; the completion gets the image (null when rendering failed) unless the export is
    // refused at the start (one already runs, or nothing is shown).
    void compositeImage(std::function<void(const QImage&)> completion);
    // Once the picture of the export under way is saved or copied: closing the editor as it was then loses nothing.
    std::function<void()> exportedNow();

signals:
    void modelChanged();

private:
    // AnnotationBackgroundImageChoosing: the open dialog over the editor window.
    std::optional<AnnotationBackgroundImage> chooseBackgroundImage() override;

    void showSession(const AnnotationEditorSession& session);
    void clearDisplayedSession();
    void configure(QWidget* window, const QImage& image, const QUuid& sessionID);
    void abandon();
    void closeWindow();
    void beginExport();
    void endExport();
    void deliver(const AnnotationEditorSession& session, const QImage& image);
    void reportExportFailure();
    void replaceWithNewSession(const AnnotationEditorSession& session);
    // The person's answer to replacing the session on screen with `session`.
    void replacedWithNewSession(const AnnotationEditorSession& session, int answer);
    // Renders the work on screen for a quit and hands it to `keep`; there is a canvas.
    void keepForQuit(const std::function<void(const QImage&, std::function<void()>)>& keep,
                     std::function<void(bool proceed)> proceed);

    AnnotationEditorSessionStore& m_sessionStore;
    AppPreferences* m_preferences;
    AlertPresenting& m_alerts;
    ImageOutput m_output;
    std::unique_ptr<SaveDialogImageSaver> m_imageSaver;
    std::unique_ptr<AnnotationEditorScreenSizer> m_windowSizer;
    // Exports render one at a time on a thread of this editor's own, joined when the editor goes.
    QThreadPool m_exportThread;
    QPointer<AnnotationEditorModel> m_model;
    QImage m_sourceImage;
    // The session on screen, kept whole so that its completion can still run after the store moved on.
    std::optional<AnnotationEditorSession> m_activeSession;
    std::shared_ptr<AnnotationCanvasViewControl> m_canvas;
    QPointer<QWidget> m_window;
    bool m_allowsClosing = false;
    std::optional<QUuid> m_configuredWindowSessionID;
    // A new session that arrived during an export is shown once the export has ended.
    bool m_syncAfterExport = false;
    bool m_isAskingToReplace = false;
    bool m_isAskingToClose = false;
    // The work on screen was kept for a quit already (a quit nobody can answer may overtake an asked one).
    bool m_keptForQuit = false;
    // The document as the export under way took it.
    AnnotationContentState m_exportingContent;
};
