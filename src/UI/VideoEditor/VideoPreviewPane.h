#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class VideoEditorModel;
class VideoEditorSceneController;
class VideoTrimPanel;

// The preview: the movie's picture above the trimming band, at a height that suits the recording's shape, and
// over both while converting a dimmed layer with "Converting..." and how far the export has come.
class VideoPreviewPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int progressWidth = 320;

    VideoPreviewPane(VideoEditorSceneController& controller, VideoEditorModel& model, QWidget* parent = nullptr);

    VideoTrimPanel& trimPanel() const { return *m_trimPanel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshExporting();

    VideoEditorModel& m_model;
    VideoTrimPanel* m_trimPanel;
    QWidget* m_converting;
    QProgressBar* m_progress;
};
