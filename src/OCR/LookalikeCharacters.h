#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Characters read as their lookalikes: a terminal's `1` as `l` ("debian-sal" for "debian-sa1"), `0` as `O`, `o` or
// `@`, `G` as `6`, `c` as `e`, `5` as `S`, an `l` at a line's start as `L`. The engine reads a character from its
// shape and from the letters around it, and in a word that is no word (a commit's hash, a MAC address) or after
// letters it guesses. A terminal draws each character alike wherever it stands, so the page itself tells them apart:
// the glyphs of a page's monospaced lines that look the same are one character, and the few of them read otherwise
// than most are read as most are. Some fonts draw two characters alike (`1` and `l`, `0` and `O`): there the page
// must show that it draws the minority's reading otherwise. A cell beside or between a word's glyphs that shows one
// of the page's glyphs the engine read nowhere there (a closing parenthesis at a line's end) is that character. A word
// the engine read off its line's cell grid is read again from its cells (CellRereading).
namespace LookalikeCharacters {

// A glyph this much nearer to the glyphs it is gathered with (GlyphCells) than to those read as its own reading is not
// that character: DejaVu Sans Mono's `G` and `6` are 0.17 apart, its `0` and `O` less than 0.1.
inline constexpr double distinctGlyphs = 0.15;

// `lines`, read on the page `grey` (Grayscale8, dark on light, in the pixels of their boxes), with their
// lookalike characters read as the glyphs they look like, the characters the engine left out put in, and the words it
// read off the grid read again.
void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace LookalikeCharacters
