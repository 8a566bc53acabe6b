#include "OCR/RepeatedLetters.h"

#include "OCR/LineInk.h"
#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace {

using MonospacedLine::glyphsAreCharacters;
using MonospacedLine::isWide;

// The engine's glyph boxes are the character's share of the line, not its ink: they stray by some of a cell.
constexpr double overlapAllowance = 0.25;
// A run of glyphs this many cells wide holds two glyphs.
constexpr double twoCells = 1.6;
// A run's ink a cell on differs from itself by about one in a hundred of its ink at most (the same glyph drawn
// again); a letter beside other letters the engine dropped or cut short differs by a tenth or more.
constexpr double mostUnlike = 0.05;
// Fewer greys than this between a run's ground and its ink are no glyphs.
constexpr int leastContrast = 32;

// The greys of a line's stretch of the page, all its rows, and which of them are ink.
struct LinePixels
{
    QImage grey;
    QPoint origin;
    int inkBelow = 0;

    bool inkInColumn(int x, int top, int bottom) const
    {
        x -= origin.x();
        if (x < 0 || x >= grey.width())
            return false;
        for (int y = std::max(top - origin.y(), 0); y <= std::min(bottom - origin.y(), grey.height() - 1); ++y) {
            if (grey.constScanLine(y)[x] < inkBelow)
                return true;
        }
        return false;
    }

    // The columns of ink in `box`, widened over the ink that runs on unbroken beyond its sides, no further than
    // `leftmost` and `rightmost`: glyphs that touch are one shape, which the engine may have cut short by a glyph.
    QRect inkOf(const QRect& box, int leftmost, int rightmost) const
    {
        int left = box.left();
        int right = box.right();
        while (left <= right && !inkInColumn(left, box.top(), box.bottom()))
            ++left;
        while (right >= left && !inkInColumn(right, box.top(), box.bottom()))
            --right;
        if (left > right)
            return {};
        while (left - 1 >= leftmost && inkInColumn(left - 1, box.top(), box.bottom()))
            --left;
        while (right + 1 <= rightmost && inkInColumn(right + 1, box.top(), box.bottom()))
            ++right;
        return QRect(QPoint(left, box.top()), QPoint(right, box.bottom()));
    }

    // How unlike the line's greys in the columns of `run` are to themselves a cell further on, 0 (the same) to 1,
    // against the ink they hold: a run of one letter repeats a cell apart. The best of the shifts within a pixel of
    // the cell counts.
    double unlikenessACellOn(const QRect& run, double cell) const
    {
        const int left = run.left() - origin.x();
        const int width = run.width();
        const auto [darkest, lightest] = greysIn(left, width);
        if (lightest - darkest < leastContrast)
            return 1;
        double best = 1;
        const int step = int(std::lround(cell));
        for (int shift = std::max(1, step - 1); shift <= step + 1 && shift < width; ++shift) {
            qint64 difference = 0;
            qint64 ink = 0;
            for (int y = 0; y < grey.height(); ++y) {
                const uchar* row = grey.constScanLine(y) + left;
                for (int x = 0; x + shift < width; ++x) {
                    difference += std::abs(int(row[x]) - int(row[x + shift]));
                    ink += 2 * lightest - row[x] - row[x + shift];
                }
            }
            if (ink > 0)
                best = std::min(best, double(difference) / double(ink));
        }
        return best;
    }

    std::pair<int, int> greysIn(int left, int width) const
    {
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* row = grey.constScanLine(y) + left;
            for (int x = 0; x < width; ++x) {
                darkest = std::min<int>(darkest, row[x]);
                lightest = std::max<int>(lightest, row[x]);
            }
        }
        return {darkest, lightest};
    }
};

// Whether most of `grey` is lighter than `inkBelow`: light letters on a dark ground (a button's) are no ink.
bool darkOnLight(const QImage& grey, int inkBelow)
{
    const std::array<qint64, 256> counts = LineInk::histogram(grey, grey.rect());
    const qint64 ink = std::accumulate(counts.begin(), counts.begin() + inkBelow, qint64(0));
    return 2 * ink < qint64(grey.width()) * grey.height();
}

// Spells out the runs in `word`, whose ink may reach as far as `leftmost` and `rightmost`; true when it changed.
bool restoreWord(RecognizedTextWord& word, const LinePixels& pixels, double cell, int leftmost, int rightmost)
{
    if (!glyphsAreCharacters(word))
        return false;
    const double allowance = overlapAllowance * cell;
    QString text;
    std::vector<QRect> glyphs;
    bool changed = false;
    for (std::size_t first = 0; first < word.glyphs.size();) {
        const QChar letter = word.text[qsizetype(first)];
        std::size_t end = first + 1;
        while (end < word.glyphs.size() && word.text[qsizetype(end)] == letter)
            ++end;
        QRect boxes;
        for (std::size_t k = first; k < end; ++k)
            boxes |= word.glyphs[k];
        const int readAs = int(end - first);
        const bool clearBefore = first == 0 || word.glyphs[first - 1].right() <= boxes.left() + allowance;
        const bool clearAfter = end == word.glyphs.size() || word.glyphs[end].left() >= boxes.right() - allowance;
        QRect run;
        if (clearBefore && clearAfter && !isWide(letter) && !letter.isSpace()) {
            // The ink may run on by a glyph the engine left out of its boxes, not over the neighbours' boxes.
            const int reach = int(std::ceil(cell));
            const int from = first == 0 ? leftmost : word.glyphs[first - 1].right() + 1;
            const int to = end == word.glyphs.size() ? rightmost : word.glyphs[end].left() - 1;
            run = pixels.inkOf(boxes, std::max(boxes.left() - reach, from), std::min(boxes.right() + reach, to));
        }
        const int cells = run.isEmpty() ? 0 : int(std::floor(run.width() / cell + 2 - twoCells));
        if (cells <= readAs || pixels.unlikenessACellOn(run, cell) > mostUnlike) {
            for (std::size_t k = first; k < end; ++k) {
                text += letter;
                glyphs.push_back(word.glyphs[k]);
            }
        } else {
            changed = true;
            for (int c = 0; c < cells; ++c) {
                text += letter;
                const int left = run.left() + int(std::lround(c * run.width() / double(cells)));
                const int right = run.left() + int(std::lround((c + 1) * run.width() / double(cells))) - 1;
                glyphs.emplace_back(QPoint(left, run.top()), QPoint(right, run.bottom()));
            }
        }
        first = end;
    }
    if (changed) {
        word.text = text;
        word.glyphs = std::move(glyphs);
        for (const QRect& glyph : word.glyphs)
            word.box |= glyph;
    }
    return changed;
}

}  // namespace

namespace RepeatedLetters {

void restore(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    for (RecognizedTextLine& line : lines) {
        const std::optional<double> cell = MonospacedLine::cell(line);
        if (!cell || line.words.empty())
            continue;
        const int reach = int(std::ceil(2 * *cell));
        const QRect area = line.box.adjusted(-reach, 0, reach, 0) & grey.rect();
        LinePixels pixels{grey.copy(area), area.topLeft()};
        const std::optional<int> inkBelow = LineInk::inkBelow(pixels.grey, pixels.grey.rect());
        if (!inkBelow || !darkOnLight(pixels.grey, *inkBelow))
            continue;
        pixels.inkBelow = *inkBelow;
        bool changed = false;
        for (std::size_t k = 0; k < line.words.size(); ++k) {
            const int leftmost = k == 0 ? area.left() : line.words[k - 1].box.right() + 1;
            const int rightmost = k + 1 == line.words.size() ? area.right() : line.words[k + 1].box.left() - 1;
            if (restoreWord(line.words[k], pixels, *cell, leftmost, rightmost))
                changed = true;
        }
        if (changed)
            line.text = wordsText(line);
    }
}

}  // namespace RepeatedLetters
