#include "UI/HoverTrackingButton.h"

void HoverTrackingButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void HoverTrackingButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
