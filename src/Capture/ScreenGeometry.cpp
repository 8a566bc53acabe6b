/*
 * Checks the four numbers of a rectangle one by one; an infinite width would pass the size
 * comparison alone.
 */
#include "Capture/ScreenGeometry.h"

#include <cmath>

namespace ScreenGeometry {

bool isFiniteWithPositiveSize(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

}  // namespace ScreenGeometry
