#pragma once

#include <QAbstractButton>

// A custom-painted button that knows whether the pointer is over it (while enabled) and repaints when that
// changes, for looks that brighten or ring under the pointer.
class HoverTrackingButton : public QAbstractButton
{
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    bool isHovered() const { return m_hovered; }
    // With this on, a button that appears under a resting pointer (a panel shown where another button was just
    // pressed) keeps its plain look until the pointer moves: otherwise it looks chosen though nobody chose it.
    void setHoverNeedsMovement(bool needsMovement);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    bool m_hoverNeedsMovement = false;
    bool m_pointerMoved = false;
    bool m_awaitingMovement = false;
};
