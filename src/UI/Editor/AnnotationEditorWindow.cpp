/*
 * Hosts the annotation editor and rebuilds its content whenever the scene controller reports
 * another model. The controller owns the session logic; the window shows either an editor view or
 * the empty state, and fills the toolbar to match. Toolbar and shortcut actions travel as signals
 * of the current model rather than as direct calls to the controller. While an export runs the
 * actions are disabled, and a close request is put to the controller before the window goes.
 */
#include "UI/Editor/AnnotationEditorWindow.h"

#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "UI/Editor/AnnotationColorPanelController.h"
#include "UI/Editor/AnnotationEditorEmptyState.h"
#include "UI/Editor/AnnotationEditorSceneController.h"
#include "UI/Editor/AnnotationEditorView.h"
#include "UI/Editor/AnnotationStyleControls.h"
#include "UI/Editor/AnnotationToolPicker.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/QuitInProgress.h"
#include "UI/FrontOfOverlays.h"
#include "Utilities/L10n.h"

#include <QAction>
#include <QCloseEvent>
#include <QStackedWidget>
#include <QToolBar>

AnnotationEditorWindow::AnnotationEditorWindow(AnnotationEditorSessionStore& sessionStore,
                                               AppPreferences* preferences, AlertPresenting& alerts,
                                               ImageOutput output, RecognizerFactory recognizerFactory,
                                               QWidget* parent)
    : QMainWindow(parent)
    , m_sessionStore(sessionStore)
    , m_recognizerFactory(std::move(recognizerFactory))
    , m_controller(new AnnotationEditorSceneController(sessionStore, preferences, alerts, std::move(output), this))
    , m_colorPanel(std::make_unique<AnnotationColorPanelController>())
    , m_stack(new QStackedWidget(this))
    , m_emptyState(new AnnotationEditorEmptyState(this))
    , m_toolbar(new QToolBar(this))
    , m_saveAsAction(new QAction(L10n::tr("Save As"), this))
    , m_doneAction(new QAction(L10n::tr("Done"), this))
    , m_copyAction(new QAction(this))
    , m_quit(new QuitInProgress(this))
{
    setObjectName(QStringLiteral("annotationEditorWindow"));
    setWindowTitle(L10n::tr("Annotate Screenshot"));
    setMinimumSize(960, 300);
    // Above our own pins and thumbnails, which stay above other windows: none of them may hide the picture.
    FrontOfOverlays::keep(this);
    // The first page added is the one a stacked widget shows, so the empty state stands until a
    // model arrives.
    m_stack->addWidget(m_emptyState);
    setCentralWidget(m_stack);

    m_toolbar->setObjectName(QStringLiteral("editorToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_saveAsAction->setObjectName(QStringLiteral("saveAs"));
    m_saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_doneAction->setObjectName(QStringLiteral("done"));
    // Qt tells the main Return key from the keypad's Enter, so both are listed.
    m_doneAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Copying the finished image is the familiar Ctrl+C; an open text field keeps Ctrl+C for its own text.
    m_copyAction->setObjectName(QStringLiteral("copy"));
    m_copyAction->setShortcut(QKeySequence::Copy);
    // This action is in no toolbar or menu; its shortcut works only because the window itself
    // holds it.
    addAction(m_copyAction);
    // The model is looked up when the action fires, not captured, because a new session replaces
    // it. Without a model the action does nothing.
    connect(m_saveAsAction, &QAction::triggered, this, [this] {
        if (auto* model = m_controller->model())
            emit model->saveAsRequested();
    });
    connect(m_doneAction, &QAction::triggered, this, [this] {
        if (auto* model = m_controller->model())
            emit model->doneRequested();
    });
    connect(m_copyAction, &QAction::triggered, this, [this] {
        if (auto* model = m_controller->model())
            emit model->copyRequested();
    });

    connect(m_controller, &AnnotationEditorSceneController::modelChanged, this, &AnnotationEditorWindow::modelChanged);
    m_controller->attachWindow(this);
    // Called by hand to build the initial state, since the signal reports only changes from here
    // on.
    modelChanged();
}

// Defined here because the header only forward-declares the colour panel's class, and its unique
// pointer needs the complete type to delete it.
AnnotationEditorWindow::~AnnotationEditorWindow() = default;

void AnnotationEditorWindow::showForCurrentSession()
{
    // Synchronised before showing, so that the window appears with the current session's content.
    // Showing alone would not bring an already open window forward, hence the raise and
    // activation.
    m_controller->sync(m_sessionStore.currentSession());
    m_controller->attachWindow(this);
    show();
    raise();
    activateWindow();
}

void AnnotationEditorWindow::modelChanged()
{
    // The old view leaves the stack at once but is deleted later, because this may run inside a
    // signal that its own widgets set off. Clearing the pointer keeps editorView() from handing
    // out the dying view meanwhile.
    if (m_editorView) {
        m_stack->removeWidget(m_editorView);
        m_editorView->deleteLater();
        m_editorView = nullptr;
    }
    AnnotationEditorModel* model = m_controller->model();
    if (model) {
        // The view reports its canvas from a later turn of the event loop, so the callback must
        // cope with a controller that is gone by then.
        const QPointer<AnnotationEditorSceneController> controller(m_controller);
        // The recognizer factory is asked again for each new view; an empty factory gives a null
        // recognizer.
        m_editorView = new AnnotationEditorView(
            *model, m_controller->sourceImage(), *m_colorPanel, m_recognizerFactory ? m_recognizerFactory() : nullptr,
            [controller](AnnotationCanvasView* canvas) {
                if (controller)
                    controller->attachCanvas(canvas);
            },
            m_stack);
        // The model drives the canvas from the start; the ready report attaches it again, as the window's does.
        m_controller->attachCanvas(m_editorView->canvas());
        m_stack->addWidget(m_editorView);
        m_stack->setCurrentWidget(m_editorView);
        // The connection belongs to this model and ends when the model is destroyed, so there is
        // nothing to disconnect.
        connect(model, &AnnotationEditorModel::exportingChanged, this, &AnnotationEditorWindow::refreshActions);
    } else {
        m_stack->setCurrentWidget(m_emptyState);
    }
    // The toolbar's controls are bound to a model as well, so they are rebuilt with the view; the
    // actions then take their state from the new model.
    rebuildToolbar();
    refreshActions();
}

void AnnotationEditorWindow::rebuildToolbar()
{
    // Clearing only takes the actions out of the toolbar. Save As and Done belong to the window,
    // survive this and are added again below.
    m_toolbar->clear();
    // Both controls were built for the previous model. The guarded pointers are null on the first
    // run and again once a deferred deletion has happened.
    if (m_toolPicker)
        m_toolPicker->deleteLater();
    if (m_styleControls)
        m_styleControls->deleteLater();
    AnnotationEditorModel* model = m_controller->model();
    m_toolbar->setVisible(model != nullptr);
    if (!model)
        return;
    m_toolPicker = new AnnotationToolPicker(*model, m_toolbar);
    m_styleControls = new AnnotationStyleControls(*model, *m_colorPanel, m_toolbar);
    m_toolbar->addWidget(m_toolPicker);
    m_toolbar->addWidget(m_styleControls);
    // Takes up all spare width, pushing Save As and Done to the far end.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_toolbar->addAction(m_saveAsAction);
    m_toolbar->addAction(m_doneAction);
}

void AnnotationEditorWindow::refreshActions()
{
    const AnnotationEditorModel* model = m_controller->model();
    // Runs when the model changes and when its export state does, so one export blocks a second
    // save, copy or finish from the window until it ends.
    const bool enabled = model && !model->isExporting();
    m_saveAsAction->setEnabled(enabled);
    m_doneAction->setEnabled(enabled);
    m_copyAction->setEnabled(enabled);
}

void AnnotationEditorWindow::closeEvent(QCloseEvent* event)
{
    // At the application's quit the unsaved work was asked about or kept before the windows close.
    if (!m_quit->underway() && !m_controller->windowShouldClose()) {
        // Ignoring the event keeps the window open, and the controller is not told of a close that
        // did not happen.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Reached by an allowed close and by one during the quit, so the controller learns of both.
    m_controller->windowWillClose();
}
