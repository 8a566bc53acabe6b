#include "Capture/Scrolling/ScrollingPixelRowAlignment.h"

#include <algorithm>
#include <vector>

namespace {

// The rows that differ from the row below them (the last row: from the row above). A row of plain background
// matches every other such row and tells nothing about the distance.
std::vector<qint64> detailedRows(std::span<const quint64> rows)
{
    std::vector<qint64> detailed;
    const qint64 count = qint64(rows.size());
    for (qint64 row = 0; row < count; ++row) {
        const qint64 neighbour = row + 1 < count ? row + 1 : row - 1;
        if (neighbour >= 0 && rows[std::size_t(row)] != rows[std::size_t(neighbour)])
            detailed.push_back(row);
    }
    return detailed;
}

struct Fit
{
    qint64 distance = 0;
    qint64 compared = 0;
    qint64 matched = 0;

    double share() const { return double(matched) / double(compared); }
};

}  // namespace

ScrollingPixelRowAlignment::Decision ScrollingPixelRowAlignment::decide(std::span<const quint64> previousRows,
                                                                        std::span<const quint64> currentRows,
                                                                        qint64 leadingInset, qint64 minimumDistance,
                                                                        qint64 maximumDistance)
{
    const std::vector<qint64> detailed = detailedRows(previousRows);
    const qint64 currentHeight = qint64(currentRows.size());
    std::vector<Fit> fits;
    for (qint64 distance = minimumDistance; distance <= maximumDistance; ++distance) {
        Fit fit{distance};
        // The previous frame's rows that land in the compared part of the current frame.
        auto row = std::lower_bound(detailed.begin(), detailed.end(), leadingInset + distance);
        for (; row != detailed.end() && *row - distance < currentHeight; ++row) {
            ++fit.compared;
            if (previousRows[std::size_t(*row)] == currentRows[std::size_t(*row - distance)])
                ++fit.matched;
        }
        if (fit.compared >= minimumComparedRows)
            fits.push_back(fit);
    }
    // The best fit matches the largest share of its rows; of equal shares, the one that compared more rows.
    const auto best = std::max_element(fits.begin(), fits.end(), [](const Fit& a, const Fit& b) {
        return a.share() != b.share() ? a.share() < b.share() : a.compared < b.compared;
    });
    if (best == fits.end() || best->share() < fittingShare)
        return {};
    // Another distance that matches as large a share of about as many rows: the pixels themselves repeat.
    const qint64 fewestCompared = std::max(minimumComparedRows, best->compared / 2);
    for (const Fit& other : fits) {
        if (other.distance != best->distance && other.compared >= fewestCompared && other.share() >= best->share())
            return {Verdict::repeats, 0};
    }
    return {Verdict::unique, best->distance};
}
