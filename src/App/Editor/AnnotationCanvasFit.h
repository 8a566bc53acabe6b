#pragma once

#include <QSizeF>

// The magnification an editor canvas opens at, and the centring of a canvas in its visible area.
namespace AnnotationCanvasFit {
// How far, in screen points, a document may overhang the visible area and still be centred rather than scrolled.
inline constexpr double centringTolerance = 4.5;
// With a background frame shown the whole drawn area fits with 24 points to spare on each side; without, a
// drawn area that fits is shown at 100 %, else it fills the visible area on one axis (2 points of overscan)
// and scrolls on the other. The scroll bar of the scrolling axis, `scrollBarExtent` thick, takes its room from
// the filled one, so that every row (or column) shows or can be scrolled to. Never above 1; clamped to
// 0.25...5; 1 when a size is not positive.
double magnification(const QSizeF& visible, const QSizeF& drawn, bool fitsWholeCanvas, double scrollBarExtent = 0);
// The scroll origin on one axis (document units): an axis on which the document is narrower than the visible
// length, or wider by at most 4.5 screen points, is centred (negative origin when narrower) instead of
// scrolling; otherwise `proposed` stays.
double constrainedOrigin(double proposed, double documentLength, double visibleLength, double magnification);
}  // namespace AnnotationCanvasFit
