#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Periods and colons of a bitmap font that the engine took for commas and semicolons. xterm's `fixed` draws its
// period as a diamond centred on the baseline, which reaches below it as far as the comma's tail does; the engine
// reads "10,0,0,11" for "10.0.0.11" and "CRON[2000];" for "CRON[2000]:". What tells them apart is the shape: a
// comma's tail runs down to the left of its head, a period's lowest pixels lie under its middle.
namespace BitmapPeriods {

// `lines` of text drawn without smoothing, in the pixels of `grey` (Grayscale8), their commas and semicolons that
// are periods and colons mended.
void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace BitmapPeriods
