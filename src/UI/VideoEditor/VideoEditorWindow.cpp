#include "UI/VideoEditor/VideoEditorWindow.h"

#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "UI/QuitInProgress.h"
#include "UI/FrontOfOverlays.h"
#include "UI/VideoEditor/VideoEditorPlaceholder.h"
#include "UI/VideoEditor/VideoEditorView.h"
#include "UI/VideoEditor/VideoPreviewPane.h"
#include "UI/VideoEditor/VideoTrimPanel.h"
#include "UI/WorkAreaKeeper.h"
#include "Utilities/L10n.h"

#include <QCloseEvent>
#include <QFutureWatcher>
#include <QStackedLayout>

#include <cmath>

VideoEditorWindow::VideoEditorWindow(VideoEditorSessionStore& store, VideoEditorSceneController& controller,
                                     TimelinePictures pictures, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
    , m_controller(controller)
    , m_pictures(std::move(pictures))
    , m_quit(new QuitInProgress(this))
    , m_workArea(new WorkAreaKeeper(this))
{
    setObjectName(QStringLiteral("videoEditorWindow"));
    setWindowTitle(L10n::tr("Edit Recording"));
    // Above our own pins and thumbnails, which stay above other windows: none of them may hide the trim handles.
    FrontOfOverlays::keep(this);
    m_pages = new QStackedLayout(this);
    m_placeholder = new VideoEditorPlaceholder(this);
    m_pages->addWidget(m_placeholder);
    // The session is taken up on a later turn, after whoever changed the store has finished.
    connect(&m_store, &VideoEditorSessionStore::currentSessionChanged, this, &VideoEditorWindow::syncWithStore,
            Qt::QueuedConnection);
    connect(&m_controller, &VideoEditorSceneController::modelChanged, this, &VideoEditorWindow::showModel);
    m_controller.attachWindow(this);
    showModel();
}

VideoEditorWindow::~VideoEditorWindow()
{
    m_controller.attachTrimmingView(nullptr);
    m_controller.attachWindow(nullptr);
}

void VideoEditorWindow::syncWithStore()
{
    m_controller.sync(m_store.currentSession());
}

void VideoEditorWindow::showModel()
{
    VideoEditorModel* model = m_controller.model();
    if (m_view && (!model || m_view->property("sessionID").toUuid() != m_controller.activeSessionID().value_or(QUuid()))) {
        m_controller.attachTrimmingView(nullptr);
        m_pages->removeWidget(m_view);
        m_view->deleteLater();
        m_view = nullptr;
    }
    if (model && !m_view) {
        // Each session gets an editor of its own, not the last one's with new values.
        m_view = new VideoEditorView(m_controller, *model, this);
        m_view->setProperty("sessionID", m_controller.activeSessionID().value_or(QUuid()));
        m_pages->addWidget(m_view);
        m_pages->setCurrentWidget(m_view);
        m_controller.attachTrimmingView(&m_view->preview().trimPanel());
        if (m_pictures) {
            auto* watcher = new QFutureWatcher<QList<QImage>>(m_view);
            const QPointer<VideoEditorView> view(m_view);
            connect(watcher, &QFutureWatcherBase::finished, m_view, [watcher, view] {
                if (view && !watcher->result().isEmpty())
                    view->preview().trimPanel().setPictures(watcher->result());
            });
            watcher->setFuture(m_pictures(model->source().originalPath, model->source().duration));
        }
    }
    if (!m_view)
        m_pages->setCurrentWidget(m_placeholder);
}

void VideoEditorWindow::configure(const QSizeF& contentSize, const QSizeF& minimumSize, const QString& title)
{
    m_workArea->place(QSize(int(std::lround(contentSize.width())), int(std::lround(contentSize.height()))),
                      QSize(int(minimumSize.width()), int(minimumSize.height())));
    setWindowTitle(title);
}

void VideoEditorWindow::performClose()
{
    // Later: a close asked for while the window handles its own close event would be dropped.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void VideoEditorWindow::closeEvent(QCloseEvent* event)
{
    if (m_quit->underway()) {
        // The application quits: the edit ends here, and an export under way is cancelled (its exporter, which
        // goes with the application, waits for it and removes its file).
        m_controller.discard();
    } else if (!m_controller.windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_controller.windowWillClose();
}
