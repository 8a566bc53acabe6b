#pragma once

#include <QImage>
#include <QString>

namespace ImageDifference {
// Where `actual` first differs from `expected` in colour, alpha left aside ("pixel 3,4 differs", or the sizes when
// they differ); empty when every pixel matches.
QString firstColourDifference(const QImage& actual, const QImage& expected);
}  // namespace ImageDifference
