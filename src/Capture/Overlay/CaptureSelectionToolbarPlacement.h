#pragma once

#include <QRectF>
#include <QSizeF>

// Where the selection overlay's control strip goes (bounds starting at (0, 0)): 14 points under the
// selection when that keeps 16 points to the bottom edge, else 14 points over it when that keeps 16 points to
// the top, else overlapping it; centred on the selection and kept 16 points inside the left and right edges.
namespace CaptureSelectionToolbarPlacement {

QRectF controlStripFrame(const QRectF& selection, const QSizeF& size, const QRectF& bounds);

}  // namespace CaptureSelectionToolbarPlacement
