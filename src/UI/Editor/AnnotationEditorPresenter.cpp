/*
 * Puts each requested image into the session store and makes sure a window exists to show it. The
 * store lives as long as the presenter, while the window comes and goes with each opening and
 * closing.
 */
#include "UI/Editor/AnnotationEditorPresenter.h"

#include "App/Editor/AnnotationEditorSessionStore.h"
#include "OCR/TesseractTextLineRecognizer.h"
#include "Platform/FreedMemory.h"
#include "UI/Editor/AnnotationEditorSceneController.h"
#include "UI/Editor/AnnotationEditorWindow.h"

AnnotationEditorPresenter::AnnotationEditorPresenter(AppPreferences& preferences, AlertPresenting& alerts,
                                                     const TextRecognitionManager& recognition, ImageOutput output,
                                                     QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_alerts(alerts)
    , m_recognition(recognition)
    , m_output(std::move(output))
    , m_sessionStore(std::make_unique<AnnotationEditorSessionStore>())
{
}

AnnotationEditorPresenter::~AnnotationEditorPresenter()
{
    // The window has no parent and holds a reference to the session store, so it must go before
    // the members do. After a close the pointer is null and this does nothing.
    delete m_window;
}

AnnotationEditorWindow* AnnotationEditorPresenter::window() const
{
    // Null again once the window has been closed and deleted, because QPointer clears itself.
    return m_window;
}

void AnnotationEditorPresenter::present(const QImage& image, std::function<void(const QImage&)> completion)
{
    m_sessionStore->present(image, std::move(completion));
    if (!m_window) {
        // Captured as a pointer to the manager, so the recognizer factory does not depend on the
        // presenter.
        const TextRecognitionManager* recognition = &m_recognition;
        m_window = new AnnotationEditorWindow(*m_sessionStore, &m_preferences, m_alerts, m_output, [recognition] {
            return std::make_shared<TesseractTextLineRecognizer>(*recognition);
        });
        // A closed editor goes with its images and bitmaps; the next request makes a new one.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window, &QObject::destroyed, this, [] { FreedMemory::returnToSystem(); });
    }
    m_window->showForCurrentSession();
    m_window->activateWindow();
}

void AnnotationEditorPresenter::prepareForQuit(bool mayAsk, const KeepImage& keep, std::function<void(bool)> proceed)
{
    if (!m_window || !m_window->isVisible()) {
        proceed(true);
        return;
    }
    m_window->controller().prepareForQuit(mayAsk, keep, std::move(proceed));
}
