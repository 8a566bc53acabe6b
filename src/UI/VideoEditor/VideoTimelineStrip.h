#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

// The trimming timeline: pictures of the movie side by side, the kept part framed between two handles, the
// rest dimmed. The handles follow the mouse, and the keyboard: Left and Right move the active handle by a frame
// (with Shift by a second), Up and Down make the other handle active.
class VideoTimelineStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int handleWidth = 12;
    static constexpr double frameStep = 1.0 / 30.0;

    explicit VideoTimelineStrip(QWidget* parent = nullptr);

    void setPictures(const QList<QImage>& pictures);
    void setRange(double start, double end, double duration);
    double start() const { return m_start; }
    double end() const { return m_end; }

signals:
    // A handle moved to `seconds` (the preview shows that picture).
    void handleMoved(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Handle { start, end };
    QRectF track() const;
    double xOf(double seconds) const;
    double secondsAt(double x) const;
    void moveHandle(Handle handle, double seconds);

    QList<QImage> m_pictures;
    double m_start = 0;
    double m_end = 0;
    double m_duration = 0;
    Handle m_active = Handle::start;
    bool m_dragging = false;
};
