/*
 * Turns enter and leave events into one hover flag, and on each change calls the label function
 * before emitting the signal.
 */
#include "UI/HoverButton.h"

#include <QEnterEvent>

HoverButton::HoverButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
}

void HoverButton::setLabel(Label label)
{
    m_label = std::move(label);
    // Applied at once with the current state, so a label set under the pointer starts with its
    // hovered look.
    if (m_label)
        m_label(*this, m_hovered);
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    setHovered(true);
}

void HoverButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    setHovered(false);
}

void HoverButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (m_label)
        m_label(*this, hovered);
    emit hoveredChanged(hovered);
}
