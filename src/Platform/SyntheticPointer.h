#pragma once

#include <QCoroTask>
#include <QPoint>

#include <optional>

// Synthetic pointer input, in root-window pixels: wheel clicks at the pointer, pointer warps and pointer
// queries. Main thread only. Nothing here waits on the desktop: what must, is awaited through readyToPost().
class SyntheticPointer
{
public:
    enum class Wheel { up, down };

    virtual ~SyntheticPointer();

    // Whether synthetic input can be posted at all.
    virtual bool canPostEvents() = 0;
    // Finishes, without holding the calling thread, once wheel clicks can be posted without waiting on the desktop:
    // true when they can. A desktop that first sets up an input session (and may ask the person) is asked now,
    // while the event loop goes on; elsewhere the answer is canPostEvents(), at once.
    virtual QCoro::Task<bool> readyToPost();
    // Whether the person could allow synthetic input when it cannot be posted now (a permission to grant), as
    // opposed to a desktop that offers none at all. True by default.
    virtual bool canBeAllowed();
    virtual bool postWheelClicks(Wheel direction, int clicks) = 0;
    virtual bool warpPointer(QPoint rootPosition) = 0;
    virtual std::optional<QPoint> pointerPosition() = 0;
};
