#pragma once

#include <QImage>

// Whether two images hold the same pixels: same size and format, and every row's bytes alike (the padding at the
// end of a row is not compared). A null image is like no other.
bool samePixels(const QImage& a, const QImage& b);
