#pragma once

#include <QRectF>
#include <QSizeF>

// Where the recording's control panel goes, in global points, against the visible frame V of
// the selection's screen, with padding p and anchor height a.
namespace RecordingPanelPlacement {

// Centred under the selection, its bottom a + p below the selection's (x kept p inside V, the left edge winning
// when V is too narrow); else p above the selection; else p above the bottom of V, over the selection. Integral.
QRectF panelFrame(const QRectF& selection, const QRectF& visibleFrame, QSizeF panelSize, double padding, double anchorHeight);

// The same, except where that frame would cover `keepClear` (the recorded region with its outline): X11 records
// every window over the region, so the panel then goes beside the selection instead, right of it or else left of
// it, p away, its bottom p above the bottom of V, kept inside V. Only when neither side has room is the panel
// over the region (and in the movie).
QRectF panelFrameAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame, QSizeF panelSize,
                        double padding, double anchorHeight);

}  // namespace RecordingPanelPlacement
