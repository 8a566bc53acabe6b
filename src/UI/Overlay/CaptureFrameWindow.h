#pragma once

#include <QRectF>
#include <QWidget>

// The click-through outline that a recording or a scrolling capture keeps around its region: a window over
// the region's monitor that dims the surroundings and draws the border inside the region. Without a
// compositor a translucent window would show black, so it is then shaped to the border alone, and covers only
// the border's bounds: a monitor-sized window would cost a monitor-sized buffer to fill and send on the GUI
// thread just as a recording starts. With nothing dimmed around it, its border is drawn opaque in two tones, light
// outside and dark inside, so that it shows on light and dark pages alike.
class CaptureFrameWindow : public QWidget
{
    Q_OBJECT

public:
    // `screenFrame` and `selectionFrame` in global points.
    CaptureFrameWindow(const QRectF& screenFrame, const QRectF& selectionFrame, double strokeWidth, bool compositing);

    // The region in the monitor's own points.
    QRectF selectionFrame() const { return m_selectionFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_selectionFrame;
    double m_strokeWidth;
    bool m_compositing;
    QPoint m_originOnScreen;  // the window's top-left on its monitor
    // Without a compositor: the border's outer edge on the monitor, and its width on each side.
    QRect m_border;
    int m_borderHalf = 0;
};
