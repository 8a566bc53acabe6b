#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QChar>
#include <QImage>
#include <QRect>

#include <optional>
#include <set>
#include <vector>

// The character cells of a terminal's monospaced lines, cut from the page and gathered by likeness. A terminal draws
// each character alike wherever it stands: the cells that look the same show one character.
namespace GlyphCells {

// Glyphs this alike (0, the same ink, to 1, none in common), and with no more than this many pixels' ink between
// them, are one character drawn again.
inline constexpr double sameGlyph = 0.08;
inline constexpr double mostDifferentPixels = 1.5;
// A page's glyphs of one cell size are gathered in at most this many sets of alike ones.
inline constexpr std::size_t mostGatherings = 160;
// A gathering's glyphs read alike when at least this many of them, and more than this share, are read so (a `df`
// table's `3.9G` is read `3.96` three times of seven).
inline constexpr int fewestAgreeing = 3;
inline constexpr double agreeingShare = 0.5;
// A cell with no pixel this much darker than its line's ground holds no glyph.
inline constexpr int leastContrast = 32;
// How far from the middle of its cell, in cells, the engine may put a glyph's box and have it show that glyph.
inline constexpr double mostOffCentre = 0.3;
// How far, in pixels, two cells of one character may be cut apart: a line's grid and baseline are told from the
// engine's boxes, which may be a pixel off.
inline constexpr int mostShift = 1;

// One glyph's cell: how much ink each of its pixels holds, 0...255 of the glyph's darkest, from two cells above its
// line's baseline to one cell below, within the line's own rows, and no wider than the cell: a bitmap font's glyphs
// reach its edges, and their neighbours' ink is no part of them.
struct Cell
{
    RecognizedTextLine* line = nullptr;
    RecognizedTextWord* word = nullptr;
    qsizetype character = 0;
    int width = 0;
    int height = 0;
    std::vector<quint8> ink;
    int inkSum = 0;
    QRect box;

    int at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[std::size_t(y * width + x)]; }
    // What the engine read in the cell: only for a cell cut for a character of a word.
    QChar read() const { return word->text[character]; }
};

// Where a monospaced line's cells stand: the grid's phase and pitch, the cells' top, size and the line's ground.
struct LineGrid
{
    double phase = 0;
    double pitch = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int ground = 0;
};

// A monospaced line's grid, and the words the engine read off it: with no glyph box per character, a glyph box that
// stands between cells or across several, or two glyphs in one cell.
struct LineOnGrid
{
    RecognizedTextLine* line = nullptr;
    LineGrid grid;
    std::set<const RecognizedTextWord*> offTheGrid;
};

// The column of `grid` that `x` stands in.
long columnOf(const LineGrid& grid, int x);

// The column of `grid` that the middle of `glyph` stands in.
long columnOf(const LineGrid& grid, const QRect& glyph);

// Whether the engine boxed `glyph` in the middle of a cell of `grid`, no wider than a cell and a bit: a glyph boxed
// between two cells or across several (a run of periods read as one) may show another character.
bool standsInItsCell(const LineGrid& grid, const QRect& glyph);

// The cell of `line` in `column`, for the character at `at` of `word`; none where it holds no ink.
std::optional<Cell> cut(const QImage& grey, RecognizedTextLine& line, const LineGrid& grid, long column,
                        RecognizedTextWord* word, qsizetype at);

// The ink `a` and `b` do not share at the best of their shifts, where it is at most `most`; most + 1 where it is more.
int difference(const Cell& a, const Cell& b, int most);

// 0 for the same ink, 1 for none in common.
double unlikeness(const Cell& a, const Cell& b);

// The most ink `a` and `b` may differ by and be one glyph drawn twice: little of their ink, and a pixel or so (a
// bitmap font's `c` and `o` are two pixels apart).
int mostForSameGlyph(const Cell& a, const Cell& b);

// Glyphs alike, gathered round the first of them, and what most of them read.
struct Gathering
{
    std::vector<const Cell*> members;
    QChar most;
    int count = 0;

    const Cell& front() const { return *members.front(); }
    // Whether enough of its glyphs read alike for the others to take their reading.
    bool agrees() const { return count >= fewestAgreeing && count > agreeingShare * double(members.size()); }
};

// Of the gatherings whose glyphs agree, the one whose first cell is likest `cell`, within the ink one glyph drawn twice
// may differ by; none where it is like none of them.
std::optional<std::size_t> likestAgreeing(const Cell& cell, const std::vector<Gathering>& gatherings);

// The cells gathered by likeness, each with the gathering whose first cell is likest it. The gatherings begun by a
// cell read as it is are tried first (most cells are read right), so that the others are soon found to be unlike. A
// cell like none of the first gatherings (a page of noise) is left out.
std::vector<Gathering> gathered(const std::vector<Cell>& cells);

}  // namespace GlyphCells
