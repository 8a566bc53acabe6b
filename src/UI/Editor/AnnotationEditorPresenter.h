#pragma once

#include "Storage/ImageOutput.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AlertPresenting;
class AnnotationEditorSessionStore;
class AnnotationEditorWindow;
class AppPreferences;
class TextRecognitionManager;

// Opens images in the one annotation editor window of the application: each request becomes the editor's
// current session (replacing a waiting one) and brings the window up; the completion receives the annotated
// image when the user finishes. The window is made on first use. Main thread.
class AnnotationEditorPresenter : public QObject
{
    Q_OBJECT

public:
    // The parts must outlive the presenter; `recognition` reads the highlighter's text lines.
    AnnotationEditorPresenter(AppPreferences& preferences, AlertPresenting& alerts,
                              const TextRecognitionManager& recognition, ImageOutput output, QObject* parent = nullptr);
    ~AnnotationEditorPresenter() override;

    // Stores an annotated image, then calls the continuation.
    using KeepImage = std::function<void(const QImage& image, std::function<void()> kept)>;

    void present(const QImage& image, std::function<void(const QImage&)> completion);
    // Before the application quits: unsaved annotations on screen are asked about when `mayAsk` (Save keeps them,
    // Don't Save drops them, Cancel answers false), otherwise kept unasked; kept ones go through `keep`.
    // `proceed` says whether the quit may go on.
    void prepareForQuit(bool mayAsk, const KeepImage& keep, std::function<void(bool proceed)> proceed);

    AnnotationEditorSessionStore& sessionStore() const { return *m_sessionStore; }
    // Null before the first present().
    AnnotationEditorWindow* window() const;

private:
    AppPreferences& m_preferences;
    AlertPresenting& m_alerts;
    const TextRecognitionManager& m_recognition;
    ImageOutput m_output;
    std::unique_ptr<AnnotationEditorSessionStore> m_sessionStore;
    QPointer<AnnotationEditorWindow> m_window;
};
