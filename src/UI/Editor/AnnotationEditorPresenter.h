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

    void present(const QImage& image, std::function<void(const QImage&)> completion);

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
