/*
 * Tracks hover through enter, leave and move events; with the movement option on, an enter may
 * only start a wait, which the next move turns into hover.
 */
#include "UI/HoverTrackingButton.h"

#include <QEnterEvent>
#include <QMouseEvent>

void HoverTrackingButton::setHoverNeedsMovement(bool needsMovement)
{
    m_hoverNeedsMovement = needsMovement;
    // Pointer motion over the button is what ends the wait.
    if (needsMovement)
        setMouseTracking(true);
}

void HoverTrackingButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void HoverTrackingButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled()) {
        // Just the entries before any recorded movement wait; once the pointer has moved or left,
        // later entries light up immediately.
        if (m_hoverNeedsMovement && !m_pointerMoved)
            m_awaitingMovement = true;
        else
            setHovered(true);
    }
    QAbstractButton::enterEvent(event);
}

void HoverTrackingButton::leaveEvent(QEvent* event)
{
    // Leaving counts as movement too, so coming back needs no further proof.
    m_pointerMoved = true;
    m_awaitingMovement = false;
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void HoverTrackingButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_awaitingMovement) {
        m_awaitingMovement = false;
        m_pointerMoved = true;
        // The button may have been disabled during the wait; the wait ends, but it stays plain.
        if (isEnabled())
            setHovered(true);
    }
    QAbstractButton::mouseMoveEvent(event);
}
