#include "OCR/BlankCellSpaces.h"

#include "OCR/LineInk.h"
#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <cmath>

namespace BlankCellSpaces {

namespace {

// A glyph's box, no wider than a cell and a bit. The engine now and then cuts a word's last glyph on to the end of
// the line: such a glyph's ink starts its box (the first glyph of a word ends it, the other way round).
QRect singleCell(const QRect& glyph, double cell, bool inkAtLeft)
{
    const int widest = int(std::ceil(MonospacedLine::widestSingleGlyph * cell));
    if (glyph.width() <= widest)
        return glyph;
    return inkAtLeft ? QRect(glyph.left(), glyph.top(), widest, glyph.height())
                     : QRect(glyph.right() - widest + 1, glyph.top(), widest, glyph.height());
}

// The widest run of columns of `area` in `grey` without ink.
int widestBlankRun(const QImage& grey, const QRect& area, int inkBelow)
{
    int widest = 0;
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink = grey.constScanLine(y)[x] < inkBelow;
        run = ink ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

bool inNeighbouringCells(const RecognizedTextWord& before, const RecognizedTextWord& after, const QRect& line,
                         const QImage& grey, int inkBelow, double cell)
{
    if (!MonospacedLine::glyphsAreCharacters(before) || !MonospacedLine::glyphsAreCharacters(after)
        || MonospacedLine::isWide(before.text.back()) || MonospacedLine::isWide(after.text.front()))
        return false;
    // From the last glyph of one to the first of the other: the engine's glyph boxes stray by some of a cell, so
    // the blank between them is told by the ink.
    const QRect last = singleCell(before.glyphs.back(), cell, true);
    const QRect first = singleCell(after.glyphs.front(), cell, false);
    if (first.right() <= last.right() || first.right() - last.left() > farthestApart * cell)
        return false;
    // In the rows of those two glyphs: a line's box may take in some of the row below (a pager's prompt bar).
    const QRect glyphs = last | first;
    const QRect between = QRect(QPoint(last.left(), glyphs.top()), QPoint(first.right(), glyphs.bottom())) & line & grey.rect();
    return !between.isEmpty() && widestBlankRun(grey, between, inkBelow) < blankCellShare * cell;
}

}  // namespace

void join(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    for (RecognizedTextLine& line : lines) {
        if (line.words.size() < 2)
            continue;
        std::optional<double> cell = MonospacedLine::cell(line);
        if (cell && !MonospacedLine::narrowCharactersFillCells(line, *cell))
            cell.reset();
        const std::optional<int> inkBelow = cell ? LineInk::inkBelow(grey, line.box) : std::nullopt;
        if (!inkBelow)
            continue;
        std::vector<RecognizedTextWord> words{line.words.front()};
        for (std::size_t k = 1; k < line.words.size(); ++k) {
            RecognizedTextWord& before = words.back();
            const RecognizedTextWord& after = line.words[k];
            if (!inNeighbouringCells(before, after, line.box, grey, *inkBelow, *cell)) {
                words.push_back(after);
                continue;
            }
            before.text += after.text;
            before.box |= after.box;
            before.confidence = std::min(before.confidence, after.confidence);
            before.glyphs.insert(before.glyphs.end(), after.glyphs.begin(), after.glyphs.end());
        }
        if (words.size() == line.words.size())
            continue;
        line.words = std::move(words);
        line.text = wordsText(line);
    }
}

}  // namespace BlankCellSpaces
