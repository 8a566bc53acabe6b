#include "Capture/FrozenScreens.h"

std::optional<FrozenScreenFrame> FrozenScreens::frame(const Screen& screen) const
{
    if (!screen.displayID)
        return std::nullopt;
    for (const FrozenScreenFrame& frozen : frames) {
        if (frozen.displayID == *screen.displayID)
            return frozen;
    }
    return std::nullopt;
}
