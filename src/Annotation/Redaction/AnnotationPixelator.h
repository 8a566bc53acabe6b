#pragma once

#include <QImage>

// The plain pixelator that stands in when the block filter cannot run: shrink, then stretch back without
// interpolation. Rows count from the top.
namespace AnnotationPixelator {
QImage pixelatedImage(const QImage& image, int pixelBlockSize);
}
