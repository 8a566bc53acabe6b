#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Rectangle rules the capture and annotation geometry relies on where QRectF's own differ. Each works on the
// normalized rectangle, so a rectangle dragged leftwards or upwards behaves like its mirror image.

// Half-open containment: the left and top edges are inside, the right and bottom edges are not, and a rectangle
// without area contains nothing. Neighbouring rectangles never both claim a point on their shared edge.
bool containsHalfOpen(const QRectF& rect, const QPointF& point);

// The smallest rectangle with whole-number edges holding `rect`: left and top round down, right and bottom up.
QRectF outwardIntegral(const QRectF& rect);

// `rect` moved in by `dx` on the left and right and by `dy` at the top and bottom (outwards when negative). A
// rectangle inset past its centre vanishes: the result is the null rectangle rather than one turned inside out.
QRectF insetOrNull(const QRectF& rect, double dx, double dy);

// The part both rectangles cover, kept even without area (a shared edge, or a line inside the other); none when
// they lie apart. QRectF's intersected() gives the null rectangle in all three cases.
std::optional<QRectF> commonPart(const QRectF& a, const QRectF& b);

// The smallest rectangle holding both, where a rectangle without area still counts as its point or line (QRectF's
// united() skips it).
QRectF unitedExtents(const QRectF& a, const QRectF& b);
