#pragma once

#include <QImage>
#include <QWidget>

class VideoEditorSceneController;

// The preview's picture: the controller's player draws each new frame into an image of the widget's size,
// which is painted as it is. Says on screen when the preview cannot play.
class MoviePlayerSurface : public QWidget
{
    Q_OBJECT
public:
    explicit MoviePlayerSurface(VideoEditorSceneController& controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderFrame(bool force);

    VideoEditorSceneController& m_controller;
    QImage m_frame;
};
