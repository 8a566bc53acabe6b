#pragma once

#include "Storage/ImageOutput.h"
#include "UI/Editor/AnnotationEditorView.h"
#include "UI/Editor/AnnotationStyleControls.h"
#include "UI/Editor/AnnotationToolPicker.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class AlertPresenting;
class AnnotationColorPanelController;
class AnnotationEditorSceneController;
class AnnotationEditorSessionStore;
class AppPreferences;
class HighlighterTextLineRecognizing;
class QAction;
class QStackedWidget;
class QuitInProgress;
class QToolBar;

// The annotation editor window: the toolbar (tools, style, Save As, Done) over the editor for the session store's
// current session, or "No Screenshot Selected". Closing goes through the scene controller, which asks first
// when there are unsaved annotations and refuses while an export runs.
class AnnotationEditorWindow final : public QMainWindow
{
    Q_OBJECT

public:
    using RecognizerFactory = std::function<std::shared_ptr<HighlighterTextLineRecognizing>()>;

    AnnotationEditorWindow(AnnotationEditorSessionStore& sessionStore, AppPreferences* preferences,
                           AlertPresenting& alerts, ImageOutput output, RecognizerFactory recognizerFactory,
                           QWidget* parent = nullptr);
    ~AnnotationEditorWindow() override;

    // Opens the editor on the store's current session: sizes the window for its image, shows and raises it.
    void showForCurrentSession();

    AnnotationEditorSceneController& controller() const { return *m_controller; }
    AnnotationEditorView* editorView() const { return m_editorView; }
    AnnotationToolPicker* toolPicker() const { return m_toolPicker; }
    AnnotationStyleControls* styleControls() const { return m_styleControls; }
    AnnotationColorPanelController& colorPanel() const { return *m_colorPanel; }
    QAction* doneAction() const { return m_doneAction; }
    QAction* copyAction() const { return m_copyAction; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void modelChanged();
    void rebuildToolbar();
    void refreshActions();

    AnnotationEditorSessionStore& m_sessionStore;
    RecognizerFactory m_recognizerFactory;
    AnnotationEditorSceneController* m_controller;
    std::unique_ptr<AnnotationColorPanelController> m_colorPanel;
    QStackedWidget* m_stack;
    QWidget* m_emptyState;
    QPointer<AnnotationEditorView> m_editorView;
    QToolBar* m_toolbar;
    QPointer<AnnotationToolPicker> m_toolPicker;
    QPointer<AnnotationStyleControls> m_styleControls;
    QAction* m_saveAsAction;
    QAction* m_doneAction;
    QAction* m_copyAction;
    // Tells the application's quit, which deals with unsaved work before it begins, from a person's close.
    QuitInProgress* m_quit;
};
