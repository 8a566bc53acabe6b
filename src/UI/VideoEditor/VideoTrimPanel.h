#pragma once

#include "App/VideoEditor/VideoEditorTrimming.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;
class VideoEditorSceneController;
class VideoTimelineStrip;

// The near-black band under the preview's picture: the play button and the time while watching; the trimming
// timeline with OK and Cancel while trimming.
class VideoTrimPanel : public QWidget, public VideoEditorTrimming
{
    Q_OBJECT
public:
    static constexpr int bandHeight = 104;

    explicit VideoTrimPanel(VideoEditorSceneController& controller, QWidget* parent = nullptr);

    void setPictures(const QList<QImage>& pictures);
    bool isTrimming() const { return bool(m_done); }
    // OK, as its button.
    void confirmTrimming() { finishTrimming(true); }
    void beginTrimming(double start, double end, double duration, std::function<void(Choice)> moved,
                       std::function<void(std::optional<Choice>)> done) override;

signals:
    // The handles came out or went away.
    void trimmingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finishTrimming(bool confirmed);
    void refreshPlayback();

    VideoEditorSceneController& m_controller;
    QStackedLayout* m_pages;
    QPushButton* m_play;
    QLabel* m_time;
    VideoTimelineStrip* m_strip;
    std::function<void(Choice)> m_moved;
    std::function<void(std::optional<Choice>)> m_done;
};
