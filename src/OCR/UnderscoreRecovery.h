#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Underscores the engine left out. Terminals and editors draw `_` as a thin, often grey, line below the baseline,
// across the whole character cell: the engine reads `size_t` as "size t", `__need` as "need", `__` as "—". A gap
// between two words, or a dash, whose cells hold such a line, and nothing but it, is read as underscores: a line
// that runs on under the words beside it is an underline or a rule, and is left alone.
namespace UnderscoreRecovery {

// `lines` in the pixels of `page` (any format), their words' text and boxes mended.
void recover(std::vector<RecognizedTextLine>& lines, const QImage& page);

}  // namespace UnderscoreRecovery
