#include "OCR/RepeatedLetters.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The engine's glyph boxes are the character's share of the line, not its ink: they stray by some of a cell.
constexpr double overlapAllowance = 0.25;
// A glyph box this many cells wide holds two glyphs.
constexpr double twoCells = 1.6;
// How many steps between glyphs a line needs, and how many of them must be one cell, to count as monospaced.
constexpr std::size_t fewestSteps = 8;
constexpr double evenShare = 0.85;
// How much wider than a cell the engine cuts a glyph of one.
constexpr double widestSingleGlyph = 1.3;
// A run's ink a cell on differs from itself by a few in a hundred of its contrast at most (the same glyph drawn again);
// a letter the engine cut wide over other letters it dropped differs by a fifth or more.
constexpr double mostUnlike = 0.1;

bool glyphsAreCharacters(const RecognizedTextWord& word)
{
    return !word.glyphs.empty() && word.glyphs.size() == std::size_t(word.text.size());
}

// Characters a terminal gives two cells: East Asian wide and full-width forms.
bool isWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6) || c.isSurrogate();
}

double middle(const QRect& glyph)
{
    return glyph.left() + (glyph.width() - 1) / 2.0;
}

// The width of a cell of `line` when its glyphs stand one cell apart, as in a terminal; none otherwise. The steps
// beside a glyph cut wider than a cell (a run read as one letter) say nothing of the pitch.
std::optional<double> monospacedCell(const RecognizedTextLine& line)
{
    struct Step
    {
        double length;
        int widerGlyph;
    };
    std::vector<Step> steps;
    for (const RecognizedTextWord& word : line.words) {
        if (!glyphsAreCharacters(word))
            continue;
        for (std::size_t k = 1; k < word.glyphs.size(); ++k) {
            const QRect& before = word.glyphs[k - 1];
            const QRect& glyph = word.glyphs[k];
            if (!isWide(word.text[qsizetype(k)]) && !isWide(word.text[qsizetype(k - 1)]))
                steps.push_back({middle(glyph) - middle(before), std::max(before.width(), glyph.width())});
        }
    }
    if (steps.size() < fewestSteps)
        return std::nullopt;
    std::vector<double> lengths;
    for (const Step& step : steps)
        lengths.push_back(step.length);
    std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2), lengths.end());
    const double cell = lengths[lengths.size() / 2];
    if (cell < 2)
        return std::nullopt;
    std::size_t telling = 0;
    std::size_t even = 0;
    for (const Step& step : steps) {
        if (step.widerGlyph > widestSingleGlyph * cell)
            continue;
        ++telling;
        even += std::abs(step.length - cell) <= 0.2 * cell ? 1 : 0;
    }
    if (telling < fewestSteps || double(even) < evenShare * double(telling))
        return std::nullopt;
    return cell;
}

// How unlike the ink of `run` in `page` is to itself one cell further on, 0 (the same) to 1: a run of one letter in
// a monospaced line repeats a cell apart. The best of the shifts within a pixel of the cell counts.
double unlikenessACellOn(const QImage& page, const QRect& run, double cell)
{
    const QImage grey = page.copy(run).convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            darkest = std::min<int>(darkest, row[x]);
            lightest = std::max<int>(lightest, row[x]);
        }
    }
    if (lightest - darkest < 32)
        return 1;
    double best = 1;
    const int step = int(std::lround(cell));
    for (int shift = std::max(1, step - 1); shift <= step + 1; ++shift) {
        if (shift >= grey.width())
            break;
        qint64 difference = 0;
        qint64 count = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* row = grey.constScanLine(y);
            for (int x = 0; x + shift < grey.width(); ++x) {
                difference += std::abs(int(row[x]) - int(row[x + shift]));
                ++count;
            }
        }
        best = std::min(best, double(difference) / double(count) / double(lightest - darkest));
    }
    return best;
}

// Spells out the runs in `word`; true when it changed.
bool restoreWord(RecognizedTextWord& word, const QImage& page, double cell)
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
        QRect run;
        for (std::size_t k = first; k < end; ++k)
            run |= word.glyphs[k];
        const int readAs = int(end - first);
        const int cells = int(std::floor(run.width() / cell + 2 - twoCells));
        const bool clearBefore = first == 0 || word.glyphs[first - 1].right() <= run.left() + allowance;
        const bool clearAfter = end == word.glyphs.size() || word.glyphs[end].left() >= run.right() - allowance;
        const bool inWord = run.left() >= word.box.left() - allowance && run.right() <= word.box.right() + allowance;
        if (cells <= readAs || !inWord || !clearBefore || !clearAfter || isWide(letter) || letter.isSpace()
            || unlikenessACellOn(page, run, cell) > mostUnlike) {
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
    }
    return changed;
}

}  // namespace

namespace RepeatedLetters {

void restore(std::vector<RecognizedTextLine>& lines, const QImage& page)
{
    for (RecognizedTextLine& line : lines) {
        const std::optional<double> cell = monospacedCell(line);
        if (!cell)
            continue;
        bool changed = false;
        for (RecognizedTextWord& word : line.words) {
            if (restoreWord(word, page, *cell))
                changed = true;
        }
        if (changed)
            line.text = wordsText(line);
    }
}

}  // namespace RepeatedLetters
