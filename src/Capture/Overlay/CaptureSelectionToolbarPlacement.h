#pragma once

#include "Utilities/Rect.h"
#include "Utilities/Size.h"

// Where the selection overlay's control strip goes (bounds starting at (0, 0)): 14 points under the
// selection when that keeps 16 points to the bottom edge, else 14 points over it when that keeps 16 points to
// the top, else overlapping it; centred on the selection and kept 16 points inside the left and right edges.
namespace CaptureSelectionToolbarPlacement {

Rect controlStripFrame(const Rect& selection, const Size& size, const Rect& bounds);

}  // namespace CaptureSelectionToolbarPlacement
