#pragma once

#include <QObject>
#include <QThreadPool>

#include <memory>

class AlertPresenting;
class MediaServices;
class VideoEditorSceneController;
class VideoEditorSessionStore;
class VideoEditorWindow;
class VideoExporting;

// Opens the one video editor window for the store's current session. The exporter, the controller and the
// window are made when the editor is first opened and kept for every later session.
class VideoEditorPresenter : public QObject
{
    Q_OBJECT
public:
    VideoEditorPresenter(VideoEditorSessionStore& store, MediaServices& media, AlertPresenting& alerts,
                         QObject* parent = nullptr);
    ~VideoEditorPresenter() override;

    void showWindow();
    // Null until the window was first shown.
    VideoEditorWindow* window() const { return m_window.get(); }

private:
    VideoEditorSessionStore& m_store;
    MediaServices& m_media;
    AlertPresenting& m_alerts;
    std::unique_ptr<VideoExporting> m_exporter;
    std::unique_ptr<VideoEditorSceneController> m_controller;
    std::unique_ptr<VideoEditorWindow> m_window;
    // Decodes the trimming timeline's pictures.
    QThreadPool m_pictures;
};
