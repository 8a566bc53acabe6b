#include "OCR/LookalikeCharacters.h"

#include "OCR/LineInk.h"
#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string_view>

namespace LookalikeCharacters {

namespace {

// Characters one of which the engine takes for another.
constexpr std::array<std::u16string_view, 5> lookalikes{u"1lI|", u"0O@\u00a9", u"G6", u"5S", u"8B"};
// Of those, the ones no font draws like the others: a glyph read so that looks like the page's zeros is a zero,
// whether or not the page shows an `@` or a `©` of its own.
constexpr std::u16string_view drawnUnlikeTheirLookalikes = u"@\u00a9";

int lookalikeGroup(QChar c)
{
    for (std::size_t k = 0; k < lookalikes.size(); ++k) {
        if (lookalikes[k].find(c.unicode()) != std::u16string_view::npos)
            return int(k);
    }
    return -1;
}

// One glyph's cell: how much ink each of its pixels holds, 0...1, from two cells above its line's baseline to one
// cell below, and no wider than the cell: a bitmap font's glyphs reach its edges, and their neighbours' ink is no part
// of them.
struct Cell
{
    RecognizedTextLine* line = nullptr;
    RecognizedTextWord* word = nullptr;
    qsizetype character = 0;
    int width = 0;
    int height = 0;
    std::vector<float> ink;
    double inkSum = 0;

    float at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : ink[std::size_t(y * width + x)]; }
};

// 0 for the same ink, 1 for none in common, at the best of the shifts within a pixel.
double unlikeness(const Cell& a, const Cell& b)
{
    double best = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            double difference = 0;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x)
                    difference += std::abs(a.at(x, y) - b.at(x + dx, y + dy));
            }
            best = std::min(best, difference / std::max(1e-9, a.inkSum + b.inkSum));
        }
    }
    return best;
}

// The cells of the lookalike characters of a monospaced line, each cut where the line's cell grid puts it.
void collectCells(RecognizedTextLine& line, const QImage& grey, std::map<std::pair<int, int>, std::vector<Cell>>& cells)
{
    const std::optional<double> cell = MonospacedLine::cell(line);
    const std::optional<int> inkBelow = cell ? LineInk::inkBelow(grey, line.box) : std::nullopt;
    const std::optional<int> ground = LineInk::ground(grey, line.box);
    if (!inkBelow || !ground)
        return;
    const double full = std::max(1, *ground - (2 * *inkBelow - *ground));
    // The grid's phase: the mean of the glyphs' middles around a cell; the baseline: the commonest glyph bottom.
    double sine = 0;
    double cosine = 0;
    std::map<int, int> bottoms;
    for (const RecognizedTextWord& word : line.words) {
        if (!MonospacedLine::glyphsAreCharacters(word))
            continue;
        for (const QRect& glyph : word.glyphs) {
            const double angle = 2 * std::numbers::pi * MonospacedLine::middle(glyph) / *cell;
            sine += std::sin(angle);
            cosine += std::cos(angle);
            ++bottoms[glyph.bottom()];
        }
    }
    if (bottoms.empty())
        return;
    const double phase = std::atan2(sine, cosine) / (2 * std::numbers::pi) * *cell;
    const int baseline = std::max_element(bottoms.begin(), bottoms.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                         })->first;
    const int width = int(std::lround(*cell));
    const int height = int(std::lround(3 * *cell));
    const int top = baseline - int(std::lround(2 * *cell));
    for (RecognizedTextWord& word : line.words) {
        if (!MonospacedLine::glyphsAreCharacters(word))
            continue;
        for (qsizetype k = 0; k < word.text.size(); ++k) {
            const int group = lookalikeGroup(word.text[k]);
            if (group < 0)
                continue;
            const double column = std::round((MonospacedLine::middle(word.glyphs[std::size_t(k)]) - phase) / *cell);
            const int left = int(std::lround(phase + column * *cell - *cell / 2.0));
            Cell sample{&line, &word, k, width, height, {}, 0};
            sample.ink.resize(std::size_t(width * height));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const QPoint pixel(left + x, top + y);
                    if (!grey.rect().contains(pixel))
                        continue;
                    const float ink = float(std::clamp((*ground - grey.constScanLine(pixel.y())[pixel.x()]) / full, 0.0, 1.0));
                    sample.ink[std::size_t(y * width + x)] = ink;
                    sample.inkSum += ink;
                }
            }
            if (sample.inkSum > 0)
                cells[{group, width * 1000 + height}].push_back(std::move(sample));
        }
    }
}

}  // namespace

void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    std::map<std::pair<int, int>, std::vector<Cell>> cells;
    for (RecognizedTextLine& line : lines)
        collectCells(line, grey, cells);
    for (auto& [key, group] : cells) {
        // Glyphs alike are gathered round the first of them; a glyph like none of the first gatherings (a page of
        // noise) is left as it was read.
        std::vector<std::vector<const Cell*>> alike;
        for (const Cell& cell : group) {
            auto it = std::find_if(alike.begin(), alike.end(), [&cell](const std::vector<const Cell*>& members) {
                return unlikeness(*members.front(), cell) <= sameGlyph;
            });
            if (it != alike.end())
                it->push_back(&cell);
            else if (alike.size() < mostGatherings)
                alike.push_back({&cell});
        }
        // What most glyphs of each gathering read, and how many do.
        struct Reading
        {
            QChar most;
            int count = 0;
        };
        std::vector<Reading> readings;
        for (const std::vector<const Cell*>& members : alike) {
            std::map<QChar, int> counts;
            for (const Cell* member : members)
                ++counts[member->word->text[member->character]];
            const auto [most, count] = *std::max_element(counts.begin(), counts.end(),
                                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            readings.push_back({most, count});
        }
        for (std::size_t k = 0; k < alike.size(); ++k) {
            const std::vector<const Cell*>& members = alike[k];
            if (readings[k].count < fewestAgreeing || readings[k].count <= agreeingShare * double(members.size()))
                continue;
            for (const Cell* member : members) {
                const QChar read = member->word->text[member->character];
                if (read == readings[k].most)
                    continue;
                // Only where the page draws that character otherwise: a font may draw two of them alike.
                bool drawnOtherwise = drawnUnlikeTheirLookalikes.find(read.unicode()) != std::u16string_view::npos;
                const double likeItsGathering = unlikeness(*members.front(), *member);
                for (std::size_t other = 0; other < alike.size() && !drawnOtherwise; ++other) {
                    drawnOtherwise = readings[other].most == read && readings[other].count >= fewestAgreeing
                        && unlikeness(*alike[other].front(), *member) - likeItsGathering >= distinctGlyphs;
                }
                if (!drawnOtherwise)
                    continue;
                member->word->text[member->character] = readings[k].most;
                member->line->text = wordsText(*member->line);
            }
        }
    }
}

}  // namespace LookalikeCharacters
