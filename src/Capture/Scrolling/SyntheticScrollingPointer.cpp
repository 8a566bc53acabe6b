/*
 * Forwards each request to the platform pointer and remembers the target of the last warp that
 * reported success, which answers for the position while the platform gives none.
 */
#include "Capture/Scrolling/SyntheticScrollingPointer.h"

#include "Platform/SyntheticPointer.h"

std::optional<QPoint> SyntheticScrollingPointer::position()
{
    if (const std::optional<QPoint> told = m_pointer.pointerPosition())
        return told;
    return m_movedTo;
}

void SyntheticScrollingPointer::warp(QPoint rootPosition)
{
    if (m_pointer.warpPointer(rootPosition))
        m_movedTo = rootPosition;
}

QCoro::Task<bool> SyntheticScrollingPointer::readyToPost()
{
    return m_pointer.readyToPost();
}

bool SyntheticScrollingPointer::canBeAllowed()
{
    return m_pointer.canBeAllowed();
}
