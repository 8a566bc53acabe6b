#pragma once

#include "Annotation/Editing/AnnotationHandles.h"
#include "Utilities/Rect.h"

#include <optional>

// Rectangle arithmetic of the crop, in canvas points (y up) except pixelRect's result.
namespace AnnotationCropGeometry {

// The smallest crop, in points, in either direction.
inline constexpr double minimumSide = 20;

// `rect` reshaped by dragging `handle` by (dx, dy) since the drag began, kept inside `bounds` and at least 20
// points wide and high; with a ratio (width over height) the shape keeps it, the side or corner opposite the
// handle staying put.
Rect resized(const Rect& rect, AnnotationResizeHandle handle, double dx, double dy, std::optional<double> ratio, const Rect& bounds);
// `rect` moved by `offset` and kept inside `bounds` (a rect larger than the bounds is pinned to their lower left).
Rect moved(const Rect& rect, const Point& offset, const Rect& bounds);
// A rect of `size` centred on `center` and kept inside `bounds`.
Rect placed(const Size& size, const Point& center, const Rect& bounds);
// The whole-pixel rect of the source image under `cropRect`, measured from the image's top left, at least
// 1 × 1 pixels; `imageRect` is the image on the canvas and `pixelsPerPoint` the scale.
Rect pixelRect(const Rect& cropRect, const Rect& imageRect, double pixelsPerPoint);

}  // namespace AnnotationCropGeometry
