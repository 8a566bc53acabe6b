#pragma once

#include "Annotation/Editing/AnnotationHandles.h"

#include <QRectF>

#include <optional>

// Rectangle arithmetic of the crop, in canvas points except pixelRect's result.
namespace AnnotationCropGeometry {

// The smallest crop, in points, in either direction.
inline constexpr double minimumSide = 20;

// `rect` reshaped by dragging `handle` by (dx, dy) since the drag began, kept inside `bounds` and at least 20
// points wide and high; with a ratio (width over height) the shape keeps it, the side or corner opposite the
// handle staying put.
QRectF resized(const QRectF& rect, AnnotationResizeHandle handle, double dx, double dy, std::optional<double> ratio, const QRectF& bounds);
// `rect` moved by `offset` and kept inside `bounds` (a rect larger than the bounds is pinned to their lower left).
QRectF moved(const QRectF& rect, const QPointF& offset, const QRectF& bounds);
// A rect of `size` centred on `center` and kept inside `bounds`.
QRectF placed(const QSizeF& size, const QPointF& center, const QRectF& bounds);
// The whole-pixel rect of the source image under `cropRect`, measured from the image's top left, at least
// 1 × 1 pixels; `imageRect` is the image on the canvas and `pixelsPerPoint` the scale.
QRectF pixelRect(const QRectF& cropRect, const QRectF& imageRect, double pixelsPerPoint);

}  // namespace AnnotationCropGeometry
