#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Blanks the engine put where a terminal has none. A terminal parts words by a blank cell; the engine parts them
// besides after a colon, a period or a slash, whose ink leaves much of its cell blank: "52:54:00: 12:34:56: fe",
// "https: //www. example. com". In a monospaced line (MonospacedLine), two words with less than a cell of blank
// ground between their ink are one.
namespace BlankCellSpaces {

// A stretch of ink-free columns at least this share of a cell wide between two words is a blank cell.
inline constexpr double blankCellShare = 0.8;
// Two glyphs in neighbouring cells span two; the engine's boxes of them, stray as they are, no more than this.
inline constexpr double farthestApart = 3.5;

// `lines`, read on the page `grey` (Grayscale8, dark on light, in the pixels of their boxes), with the words that
// stand in neighbouring cells joined.
void join(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace BlankCellSpaces
