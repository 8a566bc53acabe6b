#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QChar>
#include <QRect>

#include <optional>

// What a line read from a terminal tells of its character cells: every glyph one cell wide, a blank cell between
// words.
namespace MonospacedLine {

// How many steps between glyphs a line needs, and how many of them must be one cell, to count as monospaced.
inline constexpr std::size_t fewestSteps = 8;
inline constexpr double evenShare = 0.85;
// A step is one cell when it is this share of a cell off at most.
inline constexpr double evenSlack = 0.2;
// How much wider than a cell the engine cuts a glyph of one.
inline constexpr double widestSingleGlyph = 1.3;

// Whether the engine gave `word` a glyph box per character.
bool glyphsAreCharacters(const RecognizedTextWord& word);

// The middle of a glyph's box, between pixels where its width is even.
double middle(const QRect& glyph);

// Characters a terminal gives two cells: East Asian wide and full-width forms.
bool isWide(QChar c);

// The width of a cell of `line` when its glyphs stand one cell apart, as in a terminal; none otherwise. The steps
// beside a glyph cut wider than a cell (a run read as one letter) say nothing of the pitch.
std::optional<double> cell(const RecognizedTextLine& line);

// Whether the narrow characters of `line` (i, l, a period, a colon...) stand `cell` (cell()) from their neighbours
// within words, as only a monospaced font draws them, in at least fewestNarrowSteps steps. A proportional font's run
// of lower-case letters of about one width can pass for monospaced; its narrow ones stand closer: at 13 pixels,
// DejaVu Sans steps from an `l` to an `o` 6.5 pixels, from an `i` to an `s` 6, a cell of its lower-case letters 7.5.
// The median step beside a narrow character is one cell to this share of a cell.
bool narrowCharactersFillCells(const RecognizedTextLine& line, double cell);
inline constexpr std::size_t fewestNarrowSteps = 3;
inline constexpr double narrowSlack = 0.1;

}  // namespace MonospacedLine
