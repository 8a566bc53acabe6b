#pragma once

#include <QImage>
#include <QRect>

// Block pixelation on a grid anchored at the image centre: grid lines at floor(W/2) + k·s and floor(H/2) + k·s.
// Every block becomes the premultiplied average of its pixels that lie inside the image, so edge blocks are
// never darkened or made transparent.
namespace PixelateFilter {
// The pixelated pixels of `clip` (image rows, top-down), as a new ARGB32_Premultiplied image of the clip's size.
// Only the blocks that meet the clip are computed. An empty clip or image gives a null image.
QImage pixelated(const QImage& source, int blockSize, const QRect& clip);
QImage pixelated(const QImage& source, int blockSize);
}  // namespace PixelateFilter
