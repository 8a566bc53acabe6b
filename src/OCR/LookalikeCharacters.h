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
// of the page's glyphs the engine read nowhere there (a closing parenthesis at a line's end) is that character.
namespace LookalikeCharacters {

// Glyphs this alike (0, the same ink, to 1, none in common), and with no more than this many pixels' ink between
// them, are one character drawn again...
inline constexpr double sameGlyph = 0.08;
inline constexpr double mostDifferentPixels = 1.5;
// ... and a glyph this much nearer to the glyphs it is gathered with than to those read as its own reading is not
// that character: DejaVu Sans Mono's `G` and `6` are 0.17 apart, its `0` and `O` less than 0.1.
inline constexpr double distinctGlyphs = 0.15;
// A page's glyphs of one cell size are gathered in at most this many sets of alike ones.
inline constexpr std::size_t mostGatherings = 160;
// A character takes the reading of the glyphs it looks like when at least this many of them, and more than this
// share, are read so (a `df` table's `3.9G` is read `3.96` three times of seven).
inline constexpr int fewestAgreeing = 3;
inline constexpr double agreeingShare = 0.5;

// `lines`, read on the page `grey` (Grayscale8, dark on light, in the pixels of their boxes), with their
// lookalike characters read as the glyphs they look like, and the characters the engine left out put in.
void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace LookalikeCharacters
