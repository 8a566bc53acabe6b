#include "OCR/HardEdgedText.h"

#include "OCR/LineInk.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace HardEdgedText {

bool isHardEdged(const QImage& grey, const std::vector<QRect>& lines)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    // Within each line, its commonest grey is its ground; greys that many of the other pixels take are inks (a
    // terminal's colours); the rest lie between them. Most lines tell: a window's title above a terminal's text is
    // smoothed.
    int hard = 0;
    int inkedLines = 0;
    for (const QRect& line : lines) {
        if ((line & grey.rect()).isEmpty())
            continue;
        const std::array<qint64, 256> histogram = LineInk::histogram(grey, line);
        const int ground = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
        const auto isGround = [ground](int value) { return std::abs(value - ground) <= groundTolerance; };
        qint64 inked = 0;
        for (int value = 0; value < 256; ++value)
            inked += isGround(value) ? 0 : histogram[std::size_t(value)];
        if (inked == 0)
            continue;
        qint64 between = 0;
        for (int value = 0; value < 256; ++value) {
            const qint64 count = histogram[std::size_t(value)];
            if (!isGround(value) && double(count) < inkShare * double(inked))
                between += count;
        }
        ++inkedLines;
        if (double(between) <= greysBetweenShare * double(inked))
            ++hard;
    }
    return inkedLines > 0 && 2 * hard > inkedLines;
}

}  // namespace HardEdgedText
