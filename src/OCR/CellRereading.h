#pragma once

#include "OCR/GlyphCells.h"

#include <set>
#include <vector>

// Words of a terminal's line that the engine read off the line's cell grid, read again from its cells: the engine's
// glyph boxes there say nothing of where its characters stand (xterm's bitmap font's colons, whose dots it takes for
// glyphs of their own: "3crle" for "3c:1e", a W read as "ll"), or it read them across a blank cell ("->." for
// "-> ."). The cells run in words parted by blank ones, as the terminal drew them; a doubted word is read so, with
// the words whose cells its box runs into, where every one of those cells shows a glyph the page draws again and again
// and reads alike (GlyphCells).
namespace CellRereading {

// Words of a line read again from its cells: the words the engine read there, and those read in their place.
struct Reread
{
    RecognizedTextLine* line = nullptr;
    std::set<const RecognizedTextWord*> replaced;
    std::vector<RecognizedTextWord> words;
};

// The words of `onGrid`'s line to read again, off its grid or in `doubted` (read unlike their glyphs), as the cells
// of `grey` show them against `gatherings` (of the page's cells of that size).
std::vector<Reread> reread(const GlyphCells::LineOnGrid& onGrid, const std::set<const RecognizedTextWord*>& doubted,
                           const QImage& grey, const std::vector<GlyphCells::Gathering>& gatherings);

// The words of `rereads` put in their lines' places, and the lines' texts put together again.
void apply(std::vector<Reread> rereads);

}  // namespace CellRereading
