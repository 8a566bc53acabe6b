/*
 * Tells ink from ground by counting the greys in a box. The ink threshold and the ground are both
 * read off the running total of the histogram, from dark to light; the row searches take a
 * threshold from their caller and look for pixels darker than it. Boxes are clipped to the picture
 * before their pixels are read.
 */
#include "OCR/LineInk.h"

#include <algorithm>

namespace LineInk {

std::array<qint64, 256> histogram(const QImage& grey, const QRect& box)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    const QRect area = box & grey.rect();
    std::array<qint64, 256> counts{};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[row[x]];
    }
    return counts;
}

namespace {

// The grey that `share` of the `total` pixels counted in `counts` are as dark as or darker than.
int greyAtShare(const std::array<qint64, 256>& counts, qint64 total, double share)
{
    qint64 seen = 0;
    for (int value = 0; value < 256; ++value) {
        seen += counts[std::size_t(value)];
        if (double(seen) >= share * double(total))
            return value;
    }
    return 255;
}

// Shares rather than the extreme greys, so that a few stray dark or light pixels do not set the
// ink or the ground.
constexpr double inkShare = 0.02;
constexpr double groundShare = 0.9;

}  // namespace

std::optional<int> inkBelow(const QImage& grey, const QRect& box)
{
    const QRect area = box & grey.rect();
    if (area.isEmpty())
        return std::nullopt;
    const std::array<qint64, 256> counts = histogram(grey, area);
    const qint64 total = qint64(area.width()) * area.height();
    const int ink = greyAtShare(counts, total, inkShare);
    const int ground = greyAtShare(counts, total, groundShare);
    // Too little contrast for text. With a tenth of the pixels at 40 and the rest at 220, ink is
    // 40, ground 220 and the threshold 130.
    if (ground - ink < 64)
        return std::nullopt;
    return (ink + ground) / 2;
}

std::optional<int> ground(const QImage& grey, const QRect& box)
{
    const QRect area = box & grey.rect();
    if (area.isEmpty())
        return std::nullopt;
    return greyAtShare(histogram(grey, area), qint64(area.width()) * area.height(), groundShare);
}

std::optional<int> lowestInkRow(const QImage& grey, const QRect& area, int inkBelow)
{
    const QRect within = area & grey.rect();
    for (int y = within.bottom(); y >= within.top(); --y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = within.left(); x <= within.right(); ++x) {
            if (row[x] < inkBelow)
                return y;
        }
    }
    return std::nullopt;
}

std::optional<int> baseline(const QImage& grey, const QRect& area, int inkBelow)
{
    const QRect within = area & grey.rect();
    if (within.isEmpty())
        return std::nullopt;
    // Ink in each row of the area and in the row below it.
    const auto inkIn = [&](int y) {
        // Below the picture's last row there is no ink, so text that touches the edge still falls
        // off there.
        if (y >= grey.height())
            return 0;
        const uchar* row = grey.constScanLine(y);
        return int(std::count_if(row + within.left(), row + within.right() + 1, [inkBelow](uchar value) { return value < inkBelow; }));
    };
    std::optional<int> steepest;
    int steepestFall = 0;
    int ink = inkIn(within.top());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const int below = inkIn(y + 1);
        // Rows holding 12, 40, 6 and 0 ink pixels give the row with 40, where the fall is 34. Of
        // equal falls the upper row wins, and without any fall the result stays empty.
        if (ink - below > steepestFall) {
            steepestFall = ink - below;
            steepest = y;
        }
        ink = below;
    }
    return steepest;
}

}  // namespace LineInk
