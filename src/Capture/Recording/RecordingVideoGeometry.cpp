/*
 * Rounds to a whole number first, then to an even one: 100.6 becomes 101, then 102.
 */
#include "Capture/Recording/RecordingVideoGeometry.h"

#include <cmath>

namespace RecordingVideoGeometry {

qint64 evenPixelLength(double length)
{
    const qint64 rounded = std::llround(length);
    if (rounded < 3)
        return 2;
    return rounded % 2 == 0 ? rounded : rounded + 1;
}

}  // namespace RecordingVideoGeometry
