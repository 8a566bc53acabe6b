#pragma once

#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class VideoEditorModel;
class VideoEditorSceneController;
class VideoPreviewPane;
class VideoSizeField;

// The editor of one session: the preview, the trim row, the Video and Audio cards and the bottom bar with the
// size estimate, Cancel and Convert. Every control shows the model and writes through the controller.
class VideoEditorView : public QWidget
{
    Q_OBJECT
public:
    VideoEditorView(VideoEditorSceneController& controller, VideoEditorModel& model, QWidget* parent = nullptr);
    ~VideoEditorView() override;

    VideoPreviewPane& preview() const { return *m_preview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeVideoCard();
    QWidget* makeAudioCard();
    void refresh();
    // Applies the sizes typed and not yet committed; true when there was one.
    bool commitTypedSizes();

    VideoEditorSceneController& m_controller;
    VideoEditorModel& m_model;
    VideoPreviewPane* m_preview;
    QPushButton* m_trim;
    QLabel* m_trimHint;
    QLabel* m_range;
    QLabel* m_duration;
    QSlider* m_quality;
    QLabel* m_qualityLabel;
    QComboBox* m_dimensions;
    QLabel* m_dimensionsSummary;
    QLineEdit* m_width;
    QLineEdit* m_height;
    std::unique_ptr<VideoSizeField> m_widthField;
    std::unique_ptr<VideoSizeField> m_heightField;
    QButtonGroup* m_audioModes = nullptr;
    QSlider* m_volume = nullptr;
    QLabel* m_estimate;
    QPushButton* m_cancel;
    QPushButton* m_convert;
};
