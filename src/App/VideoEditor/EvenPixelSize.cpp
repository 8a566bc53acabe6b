#include "App/VideoEditor/EvenPixelSize.h"

#include <cmath>
#include <limits>

namespace EvenPixelSize {

double length(double value)
{
    // Non-finite and out-of-range values never come from images or typed integers; they count as the minimum.
    if (!std::isfinite(value) || std::fabs(value) >= double(std::numeric_limits<qint64>::max()))
        return 2;
    const qint64 even = qint64(std::round(value)) & ~qint64(1);
    return even <= 2 ? 2.0 : double(even);
}

QSizeF of(const QSizeF& size)
{
    return {length(size.width()), length(size.height())};
}

}  // namespace EvenPixelSize
