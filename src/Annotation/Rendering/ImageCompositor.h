#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

class Annotation;

// Turns an image and its annotations into the image that leaves the program. Holds no state.
namespace ImageCompositor {
// The annotations drawn over the source at its full pixel size; `imageDrawRect` is where the source lies in the
// annotations' canvas units. Redactions replace the pixels under them, and one that cannot be rendered is filled
// black. A null image when the draw rect is empty or the bitmap cannot be made.
QImage composite(const QImage& source, const QList<std::shared_ptr<Annotation>>& annotations,
                 const QRectF& imageDrawRect);

// Puts an already composited (and possibly cropped) image on its background: fill, padding, shadow and rounded
// corners. A null image when the geometry gives no picture.
QImage frame(const QImage& image, const AnnotationBackgroundStyle& background, const QImage& source,
             const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect);
}  // namespace ImageCompositor
