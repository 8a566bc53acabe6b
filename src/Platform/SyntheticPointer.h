#pragma once

#include <QPoint>

#include <optional>

// Synthetic pointer input, in root-window pixels: wheel clicks at the pointer, pointer warps and pointer
// queries. Main thread only.
class SyntheticPointer
{
public:
    enum class Wheel { up, down };

    virtual ~SyntheticPointer();

    // Whether synthetic input can be posted at all.
    virtual bool canPostEvents() = 0;
    // Whether the person could allow synthetic input when it cannot be posted now (a permission to grant), as
    // opposed to a desktop that offers none at all. True by default.
    virtual bool canBeAllowed();
    virtual bool postWheelClicks(Wheel direction, int clicks) = 0;
    virtual bool warpPointer(QPoint rootPosition) = 0;
    virtual std::optional<QPoint> pointerPosition() = 0;
};
