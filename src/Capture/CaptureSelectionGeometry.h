#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// The rectangle arithmetic shared by the selection overlay, the command line's targets and the replay of a
// stored area, so that a rectangle is treated alike wherever it comes from. Never rounds.
namespace CaptureSelectionGeometry {

// Moves the rectangle into the bounds without resizing it; one larger than the bounds sits at their minimum.
QRectF translatedToFit(const QRectF& rect, const QRectF& within);
// Shifts the rectangle by (dx, dy) and keeps it inside the bounds, its size capped to them and at least 1 x 1.
QRectF move(const QRectF& rect, double dx, double dy, const QRectF& bounds);
// The part of the rectangle inside the bounds, where nothing moves; nothing when no area of it is inside. A region
// given in numbers is captured as this part of it, never as another place of the same size.
std::optional<QRectF> visiblePart(const QRectF& rect, const QRectF& bounds);
// The rectangle spanned by a drag, held to the aspect ratio (when positive) and to the minimum dimension.
QRectF selectionRect(const QPointF& from, const QPointF& to, const QRectF& bounds, std::optional<double> aspectRatio,
                   double minimumDimension);

}  // namespace CaptureSelectionGeometry
