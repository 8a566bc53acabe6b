#pragma once

#include <QSizeF>

// Sizes made fit for a video encoder: each side rounded to the nearest whole number (halves away from zero),
// then down to an even number, and at least 2. 1081 and 1080.6 give 1080, 607.5 gives 608, 3 gives 2.
namespace EvenPixelSize {

double length(double value);
QSizeF of(const QSizeF& size);

}  // namespace EvenPixelSize
