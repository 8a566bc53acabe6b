#include "OCR/GlyphCells.h"

#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace GlyphCells {

long columnOf(const LineGrid& grid, int x)
{
    return std::lround((double(x) - grid.phase) / grid.pitch);
}

long columnOf(const LineGrid& grid, const QRect& glyph)
{
    return std::lround((MonospacedLine::middle(glyph) - grid.phase) / grid.pitch);
}

bool standsInItsCell(const LineGrid& grid, const QRect& glyph)
{
    const double place = (MonospacedLine::middle(glyph) - grid.phase) / grid.pitch;
    return std::abs(place - std::round(place)) <= mostOffCentre && glyph.width() <= MonospacedLine::widestSingleGlyph * grid.pitch;
}

std::optional<Cell> cut(const QImage& grey, RecognizedTextLine& line, const LineGrid& grid, long column,
                        RecognizedTextWord* word, qsizetype at)
{
    // Halfway between two pixels (the middles of glyphs an even number of pixels wide put it there) the edge is the
    // right-hand one on every line, not now one, now the other, as a float's last bit falls.
    constexpr double halfwayUp = 0.5 + 1e-6;
    const int left = int(std::floor(grid.phase + double(column) * grid.pitch - grid.pitch / 2.0 + halfwayUp));
    // Ink as a share of the glyph's darkest: a character is drawn alike in every colour, and a log's coloured
    // columns hold the same characters as its plain text.
    std::vector<int> darkness(std::size_t(grid.width * grid.height));
    int darkest = 0;
    for (int y = 0; y < grid.height; ++y) {
        // Only the line's own rows: the cells reach into the rows above and below, whose characters differ from
        // line to line.
        const int pixelRow = grid.top + y;
        if (pixelRow < std::max(0, line.box.top()) || pixelRow > std::min(grey.height() - 1, line.box.bottom()))
            continue;
        const uchar* row = grey.constScanLine(pixelRow);
        for (int x = 0; x < grid.width; ++x) {
            if (left + x < 0 || left + x >= grey.width())
                continue;
            const int dark = std::max(0, grid.ground - row[left + x]);
            darkness[std::size_t(y * grid.width + x)] = dark;
            darkest = std::max(darkest, dark);
        }
    }
    if (darkest < leastContrast)
        return std::nullopt;
    Cell sample{&line, word, at, grid.width, grid.height, std::vector<quint8>(darkness.size()), 0,
                QRect(left, grid.top, grid.width, grid.height)};
    for (std::size_t p = 0; p < darkness.size(); ++p) {
        sample.ink[p] = quint8((255 * darkness[p] + darkest / 2) / darkest);
        sample.inkSum += sample.ink[p];
    }
    return sample;
}

int difference(const Cell& a, const Cell& b, int most)
{
    int best = most + 1;
    for (int dy = -mostShift; dy <= mostShift; ++dy) {
        for (int dx = -mostShift; dx <= mostShift; ++dx) {
            int sum = 0;
            for (int y = 0; y < a.height && sum < best; ++y) {
                for (int x = 0; x < a.width; ++x)
                    sum += std::abs(a.at(x, y) - b.at(x + dx, y + dy));
            }
            best = std::min(best, sum);
        }
    }
    return best;
}

double unlikeness(const Cell& a, const Cell& b)
{
    return difference(a, b, a.inkSum + b.inkSum) / double(std::max(1, a.inkSum + b.inkSum));
}

int mostForSameGlyph(const Cell& a, const Cell& b)
{
    return int(std::min(sameGlyph * (a.inkSum + b.inkSum), mostDifferentPixels * 255));
}

namespace {

// Of the gatherings tried, the one whose first cell is likest `cell`, within the ink one glyph drawn twice may
// differ by.
struct LikestGathering
{
    const Cell& cell;
    std::optional<std::size_t> index;
    int apart = 0;

    void tryOne(const std::vector<Gathering>& gatherings, std::size_t k)
    {
        const Cell& front = gatherings[k].front();
        const int most = index ? std::min(mostForSameGlyph(front, cell), apart - 1) : mostForSameGlyph(front, cell);
        const int inkApart = difference(front, cell, most);
        if (inkApart <= most) {
            index = k;
            apart = inkApart;
        }
    }
    bool sameInk() const { return index && apart == 0; }
};

}  // namespace

std::optional<std::size_t> likestAgreeing(const Cell& cell, const std::vector<Gathering>& gatherings)
{
    LikestGathering likest{cell, std::nullopt, 0};
    for (std::size_t k = 0; k < gatherings.size(); ++k) {
        if (gatherings[k].agrees())
            likest.tryOne(gatherings, k);
    }
    return likest.index;
}

std::vector<Gathering> gathered(const std::vector<Cell>& cells)
{
    std::vector<Gathering> gatherings;
    std::map<QChar, std::vector<std::size_t>> begunBy;
    for (const Cell& cell : cells) {
        LikestGathering likest{cell, std::nullopt, 0};
        for (const std::size_t k : begunBy[cell.read()])
            likest.tryOne(gatherings, k);
        for (std::size_t k = 0; k < gatherings.size() && !likest.sameInk(); ++k) {
            if (gatherings[k].front().read() != cell.read())
                likest.tryOne(gatherings, k);
        }
        if (likest.index) {
            gatherings[*likest.index].members.push_back(&cell);
        } else if (gatherings.size() < mostGatherings) {
            begunBy[cell.read()].push_back(gatherings.size());
            gatherings.push_back({{&cell}, {}, 0});
        }
    }
    for (Gathering& gathering : gatherings) {
        std::map<QChar, int> counts;
        for (const Cell* member : gathering.members)
            ++counts[member->read()];
        const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        gathering.most = most->first;
        gathering.count = most->second;
    }
    return gatherings;
}

}  // namespace GlyphCells
