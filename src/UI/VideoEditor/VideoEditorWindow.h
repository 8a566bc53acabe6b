#pragma once

#include "App/VideoEditor/VideoEditorWindowing.h"

#include <QFuture>
#include <functional>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;
class VideoEditorPlaceholder;
class QuitInProgress;
class VideoEditorSceneController;
class VideoEditorSessionStore;
class VideoEditorView;
class WorkAreaKeeper;

// The one video editor window: the placeholder while no recording is shown, else a fresh editor for each
// session. It follows the store's session through the controller and asks the controller before it closes.
class VideoEditorWindow : public QWidget, public VideoEditorWindowing
{
    Q_OBJECT
public:
    // Pictures of a movie for the trimming timeline, made elsewhere: (path, duration in seconds).
    using TimelinePictures = std::function<QFuture<QList<QImage>>(const QString&, double)>;

    VideoEditorWindow(VideoEditorSessionStore& store, VideoEditorSceneController& controller,
                      TimelinePictures pictures = {}, QWidget* parent = nullptr);
    ~VideoEditorWindow() override;

    void configure(const QSizeF& contentSize, const QSizeF& minimumSize, const QString& title) override;
    void performClose() override;
    // Shows the store's current session now (the window is being opened for it).
    void syncWithStore();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showModel();

    VideoEditorSessionStore& m_store;
    VideoEditorSceneController& m_controller;
    QStackedLayout* m_pages;
    VideoEditorPlaceholder* m_placeholder;
    QPointer<VideoEditorView> m_view;
    TimelinePictures m_pictures;
    // Tells the application's quit from a person's close.
    QuitInProgress* m_quit;
    // The whole window stays in the screen's work area, also when a panel takes room after it opened.
    WorkAreaKeeper* m_workArea;
};
