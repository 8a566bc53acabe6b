#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;
class QRectF;

// The filtered pictures of a background frame: the picture's drop shadow, the blurred backdrop of a blur fill and
// the small preview of the Background panel. Holds no state; safe on any thread.
namespace AnnotationBackgroundRenderer {
// The shadow under the picture (the crop rect, else the image draw rect, in canvas units): black at 0.45·s of the
// picture's own alpha inside its rounded rect, blurred by 40·s, moved down by 12·s. Callers draw the image into the
// picture's rect grown by `reach` on every side. Nothing when the style has no shadow.
std::optional<AnnotationBackgroundShadow> shadowImage(const QImage& source, const std::optional<QRectF>& cropRect,
                                                      const QRectF& imageDrawRect,
                                                      const AnnotationBackgroundStyle& style);

// The blurred backdrop of a blur fill: the (cropped) source shrunk to at most 512 pixels and blurred by
// 4 + 40·min(amount, 1) with its edges extended. A null image when it cannot be made.
QImage blurredBackdrop(const QImage& source, const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect,
                       double amount);

// Fills `rect` (device coordinates, y down) with white and draws the image over it scaled to cover it, centred;
// the caller clips.
void drawAspectFilled(const QImage& image, const QRectF& rect, QPainter& painter);

// A new copy at most `maxSide` pixels on its longer side; never enlarges. Null for an empty image.
QImage downscaled(const QImage& image, int maxSide);

// The shrunken image over white, blurred by 6 with its edges extended.
QImage blurPreview(const QImage& image, int maxSide);

// The crop rect (canvas units) as whole source pixels measured from the top-left.
QRect cropPixelRect(const QRectF& cropRect, const QRectF& imageRect, double pixelsPerPoint);
}  // namespace AnnotationBackgroundRenderer
