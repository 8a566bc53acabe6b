#pragma once

#include "Utilities/Point.h"
#include "Utilities/Rect.h"

#include <optional>

// The rectangle arithmetic shared by the selection overlay, the command line's targets and the replay of a
// stored area, so that a rectangle is treated alike wherever it comes from. Never rounds.
namespace CaptureSelectionGeometry {

// Moves the rectangle into the bounds without resizing it; one larger than the bounds sits at their minimum.
Rect translatedToFit(const Rect& rect, const Rect& within);
// Shifts the rectangle by (dx, dy) and keeps it inside the bounds, its size capped to them and at least 1 x 1.
Rect move(const Rect& rect, double dx, double dy, const Rect& bounds);
// The rectangle spanned by a drag, held to the aspect ratio (when positive) and to the minimum dimension.
Rect selectionRect(const Point& from, const Point& to, const Rect& bounds, std::optional<double> aspectRatio,
                   double minimumDimension);

}  // namespace CaptureSelectionGeometry
