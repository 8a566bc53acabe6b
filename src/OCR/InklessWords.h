#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Words the engine read where its line holds no ink. In a wide blank gap of a row (a table's header, a terminal's
// columns), the engine now and then reads a mark that is not there, "=" most often, with a box that reaches down
// into the row below: "VSZ = RSS = STAT". Such a word, whose box holds nothing darker than the line's ground within
// the line's own rows, is left out.
namespace InklessWords {

// A word is ink-less when nothing within its box and its line's rows is this much (0...255) darker than the line's
// ground: a grey underscore or a faint dot still counts as ink.
inline constexpr int faintestInk = 32;

// `lines`, in the pixels of `grey` (Grayscale8, dark on light), without their ink-less words (and without lines left
// with none); a line that loses words is given the text of the rest.
void drop(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace InklessWords
