#pragma once

#include <QWidget>

#include <functional>

// An empty, clear, click-through window the size of a monitor, which our floating windows are attached to where
// the compositor places every window (WindowPlacement::attachToAnchor()): the compositor can only put a window of
// the monitor's size at the monitor's origin, and it places the attached ones against it. It shows nothing, so
// the compositor's opening animation of a new window (mutter zooms it in) moves nothing over the screen.
class MonitorAnchorWindow : public QWidget
{
    Q_OBJECT

public:
    MonitorAnchorWindow();

    // Takes the pointer's input only on the pixel at `point`, in the window's own coordinates. Qt on Wayland makes
    // no window click-through: a window's mask is its input region, and no mask means all of it, so a window the
    // size of the monitor would take the wheel from the page being scrolled. Give it a pixel that a window attached
    // to it covers anyway.
    void takeInputOnlyAt(QPoint point);

    // Calls `then` once, after the first painted frame has been sent to the display: from then on windows may be
    // attached to it. Never called if the window goes first.
    void afterFirstFrame(std::function<void()> then);

signals:
    // After each paint, before the painted (clear) frame is sent to the display: a queued call runs once it was
    // sent, when windows may be attached to it.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
};
