#include "Capture/ScreenGeometry.h"

#include <cmath>

namespace ScreenGeometry {

bool isFiniteWithPositiveSize(const Rect& rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height) && rect.size.width > 0 && rect.size.height > 0;
}

}  // namespace ScreenGeometry
