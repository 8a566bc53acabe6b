#pragma once

#include <QImage>

// Enlarges small text the way the recognition models read it best: each pixel repeated `factor` times each way, then
// softened with a Gaussian of a little under half the factor. A bitmap font's stair steps become the smooth strokes the models
// learnt from, and thin gaps (a period's, an underscore's) stay apart, where a bilinear enlargement reads a period as
// a comma and loses underscores.
//
// Pure function; any thread.
namespace SoftEnlargement {

// `image` is RGBA8888 or Grayscale8; the result has its format and `factor` times its size (the image itself for a
// factor of 1 or less).
QImage enlarged(const QImage& image, int factor);

}  // namespace SoftEnlargement
