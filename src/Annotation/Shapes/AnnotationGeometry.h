#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class TextAnnotation;
class FreehandAnnotation;

// Geometry shared by the shapes, the canvas and the highlighter tool. Canvas points, y down.
namespace AnnotationGeometry {

// The head of an arrow: where the shaft stops and the head's two back corners, left and right as seen looking
// from the tail towards the tip.
struct ArrowHeadGeometry
{
    QPointF shaftEnd;
    QPointF leftWing;
    QPointF rightWing;
};

// The bounding rect of the points; the null rect for an empty list, a zero-size rect for one point.
QRectF polylineBounds(const QList<QPointF>& points);

// The text box: standing on `position` (its lower-left corner) with the fixed width (or the measured width rounded
// up) and the measured height rounded up. The measurement is cached on the shape.
QRectF textBounds(const TextAnnotation& text);

// Head length h = min(length, 20), wings at ±30° behind the tip; none when the arrow is 0.001 points or shorter.
std::optional<ArrowHeadGeometry> arrowGeometry(const QPointF& start, const QPointF& end);

// Distance from p to the segment ab; a segment shorter than 0.01 points counts as the point a.
double distanceFromPointToSegment(const QPointF& p, const QPointF& a, const QPointF& b);

// The rect to redraw after a point was appended to a freehand stroke; none with fewer than 2 points.
std::optional<QRectF> newestFreehandSegmentRect(const FreehandAnnotation& freehand);

}  // namespace AnnotationGeometry

namespace AnnotationHitTesting {

// Whether the ellipse inscribed in `rect`, grown by `tolerance`, contains the point. A rect without area is
// never hit.
bool filledEllipseContains(const QRectF& rect, const QPointF& point, double tolerance);

}  // namespace AnnotationHitTesting
