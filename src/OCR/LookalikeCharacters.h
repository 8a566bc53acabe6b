#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Characters read as their lookalikes: a terminal's `1` as `l` ("debian-sal" for "debian-sa1"), `0` as `O` or `@`,
// `G` as `6`. The engine reads a character from its shape and from the letters around it, and after letters it
// takes a doubtful `1` for an `l`. A terminal draws each character alike wherever it stands, so the page itself
// tells them apart: the glyphs of a page's monospaced lines that look the same are one character, and the few of
// them read otherwise than most are read as most are, where the page draws their reading otherwise (a font may draw
// two of them alike, as DejaVu Sans Mono nearly does `0` and `O`) or no font draws it like them (`@`).
namespace LookalikeCharacters {

// Glyphs this alike (0, the same ink, to 1, none in common) are one character drawn again...
inline constexpr double sameGlyph = 0.08;
// ... and ones this unlike are two characters.
inline constexpr double distinctGlyphs = 0.2;
// A page's glyphs of one set of lookalikes are gathered in at most this many sets of alike ones.
inline constexpr std::size_t mostGatherings = 48;
// A character takes the reading of the glyphs it looks like when at least this many of them, and this share,
// are read so.
inline constexpr int fewestAgreeing = 3;
inline constexpr double agreeingShare = 0.7;

// `lines`, read on the page `grey` (Grayscale8, dark on light, in the pixels of their boxes), with their
// lookalike characters read as the glyphs they look like.
void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace LookalikeCharacters
