#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <vector>

// Line boxes that take in rows of the lines above and below. The engine now and then boxes a line some rows higher
// and lower than its ink (xterm's bitmap font, whose colons' dots it reads as blobs of their own): those rows hold
// the neighbours' glyphs, which then stand in the line's blank cells and on top of its characters. Where two lines
// side by side in height share rows, the rows are the tighter box's: the other line's box gives them up.
namespace OverrunLineBoxes {

// `lines` with each box that reaches into a tighter neighbour's rows ended short of them. Two boxes that share half
// the lower one's rows are one row read twice, and stay as they are.
void trim(std::vector<RecognizedTextLine>& lines);

}  // namespace OverrunLineBoxes
