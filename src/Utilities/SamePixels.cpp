/*
 * Compares two images row by row with memcmp once size and format agree.
 */
#include "Utilities/SamePixels.h"

#include <cstring>

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    // Copies that still share one buffer need no row comparison.
    if (a.constBits() == b.constBits())
        return true;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    }
    return true;
}
