#include "Capture/ScreenGeometry.h"

#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Utilities/GlobalCoordinates.h"

#include <cmath>

namespace ScreenGeometry {

Point toCGGlobalPoint(const Point& point, const Screens& screens)
{
    return toCGGlobalPoint(point, screens.all(), screens.main());
}

Point toCGGlobalPoint(const Point& point, const std::vector<Screen>& screens, const std::optional<Screen>& main)
{
    std::optional<Screen> reference;
    for (const Screen& screen : screens) {
        if (screen.frame.origin == Point::zero()) {
            reference = screen;
            break;
        }
    }
    if (!reference)
        reference = main;
    if (!reference) {
        // Only the frame and nearest searches here: the platform lookup would convert this point again.
        std::vector<Rect> frames;
        for (const Screen& screen : screens)
            frames.push_back(screen.frame);
        if (const auto index = ScreenLocator::indexOfScreenContainingOrNearest(point, frames))
            reference = screens[*index];
    }
    if (!reference)
        return {point.x, -point.y};
    return GlobalCoordinates::flipped(point, reference->frame);
}

bool isFiniteWithPositiveSize(const Rect& rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height) && rect.size.width > 0 && rect.size.height > 0;
}

}  // namespace ScreenGeometry
