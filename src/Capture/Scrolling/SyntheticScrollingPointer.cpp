#include "Capture/Scrolling/SyntheticScrollingPointer.h"

#include "Platform/SyntheticPointer.h"

std::optional<QPoint> SyntheticScrollingPointer::position()
{
    return m_pointer.pointerPosition();
}

void SyntheticScrollingPointer::warp(QPoint rootPosition)
{
    m_pointer.warpPointer(rootPosition);
}

QCoro::Task<bool> SyntheticScrollingPointer::readyToPost()
{
    return m_pointer.readyToPost();
}

bool SyntheticScrollingPointer::canBeAllowed()
{
    return m_pointer.canBeAllowed();
}
