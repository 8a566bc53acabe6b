#pragma once

#include <QCoroTask>
#include <QPoint>

#include <optional>

// What a scrolling capture asks of the desktop's pointer, in X root pixels: where it is, to move it into the
// region, and whether wheel clicks can go out. Main thread.
class ScrollingCapturePointer
{
public:
    virtual ~ScrollingCapturePointer() = default;

    // Nothing while the desktop does not tell (a Wayland session): the region is then taken to be under it.
    virtual std::optional<QPoint> position() = 0;
    virtual void warp(QPoint rootPosition) = 0;
    // Finishes, without holding the thread, once wheel clicks can be posted without waiting on the desktop (which
    // may ask the person first): true when they can.
    virtual QCoro::Task<bool> readyToPost() = 0;
    // Whether refused synthetic input is a permission the person can grant, as opposed to a desktop that offers
    // none at all.
    virtual bool canBeAllowed() = 0;
};
