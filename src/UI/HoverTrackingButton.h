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

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
