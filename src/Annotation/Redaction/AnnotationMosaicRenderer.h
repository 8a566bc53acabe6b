#pragma once

#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include <QImage>
#include <QRectF>

#include <optional>

// Makes the hidden copy of a region of an image for a redaction box.
namespace AnnotationMosaicRenderer {
// The transformed pixels of exactly `region` (source pixels, origin at the top-left) or of the whole image when
// absent. A null image when nothing can be made; always null for black-out.
QImage renderedImage(const QImage& image, AnnotationMosaicEffect effect, int radiusInSourcePixels,
                     const std::optional<QRectF>& region);
}  // namespace AnnotationMosaicRenderer
