#include "OCR/BitmapPeriods.h"

#include "OCR/LineInk.h"

#include <algorithm>
#include <optional>

namespace {

// How many rows above its lowest a mark's lower part takes in: a period's diamond, a comma's head and tail.
constexpr int lowerPartRows = 3;
// A comma's lowest ink lies at least this many pixels left of its lower part's middle.
constexpr double tailLean = 0.4;

// Whether the mark in `glyph` ends in a tail running down to the left; none when it holds no ink. The engine cut
// its box on the softened, enlarged page it read, where a tail's last pixel may have faded: the pixels around it
// are looked at too, as far as the tail reaches.
std::optional<bool> endsInTail(const QImage& grey, const QRect& glyph, int inkBelow)
{
    const QRect area = glyph.adjusted(-1, -1, 1, 2) & grey.rect();
    const std::optional<int> lowest = LineInk::lowestInkRow(grey, area, inkBelow);
    if (!lowest)
        return std::nullopt;
    double sumX = 0;
    int count = 0;
    double lowestSumX = 0;
    int lowestCount = 0;
    for (int y = std::max(area.top(), *lowest - lowerPartRows + 1); y <= *lowest; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (row[x] >= inkBelow)
                continue;
            sumX += x;
            ++count;
            if (y == *lowest) {
                lowestSumX += x;
                ++lowestCount;
            }
        }
    }
    return lowestSumX / lowestCount < sumX / count - tailLean;
}

// Mends one line; true when it changed.
bool mendLine(RecognizedTextLine& line, const QImage& grey)
{
    const bool hasMarks = std::any_of(line.text.begin(), line.text.end(), [](QChar c) { return c == u',' || c == u';'; });
    if (!hasMarks)
        return false;
    const std::optional<int> inkBelow = LineInk::inkBelow(grey, line.box);
    if (!inkBelow)
        return false;
    bool changed = false;
    for (RecognizedTextWord& word : line.words) {
        if (word.glyphs.size() != std::size_t(word.text.size()))
            continue;
        for (qsizetype k = 0; k < word.text.size(); ++k) {
            const QChar mark = word.text[k];
            if (mark != u',' && mark != u';')
                continue;
            if (endsInTail(grey, word.glyphs[std::size_t(k)], *inkBelow) == false) {
                word.text[k] = mark == u',' ? u'.' : u':';
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

namespace BitmapPeriods {

void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    for (RecognizedTextLine& line : lines) {
        if (mendLine(line, grey))
            line.text = wordsText(line);
    }
}

}  // namespace BitmapPeriods
