#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <optional>

// Which pixels of a line of text are ink, told from the line's own greys: the lightest and darkest few in a hundred
// are its ground and its ink, and a pixel darker than halfway between is ink. Pages are read dark on light.
namespace LineInk {

// How many pixels of `box` in `grey` (Grayscale8) take each grey.
std::array<qint64, 256> histogram(const QImage& grey, const QRect& box);

// The grey below which a pixel of `box` in `grey` (Grayscale8) is ink; none where the box holds no text's contrast.
std::optional<int> inkBelow(const QImage& grey, const QRect& box);

// The grey of the ground of `box` in `grey` (Grayscale8); none where the box lies outside the picture.
std::optional<int> ground(const QImage& grey, const QRect& box);

// The lowest row of ink in `area` of `grey`; none where it holds none.
std::optional<int> lowestInkRow(const QImage& grey, const QRect& area, int inkBelow);

// The row of `area` of `grey` below which its ink falls off most: the baseline, where the letters without tails end.
// None where the area holds no ink.
std::optional<int> baseline(const QImage& grey, const QRect& area, int inkBelow);

}  // namespace LineInk
