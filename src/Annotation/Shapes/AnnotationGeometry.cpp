/*
 * Stateless helpers that turn points and shapes into bounds, arrow heads, distances and hit
 * results. Comparisons against small limits come before the divisions and direction angles, so
 * collapsed input takes a separate path.
 */
#include "Annotation/Shapes/AnnotationGeometry.h"

#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Utilities/RectRules.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AnnotationGeometry {

QRectF polylineBounds(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return QRectF();
    double minX = points.first().x(), maxX = minX;
    double minY = points.first().y(), maxY = minY;
    for (const QPointF& point : points) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF textBounds(const TextAnnotation& text)
{
    const QSizeF size = text.boxSize();
    // With y down, subtracting the height puts the box above `position`: at y = 100 a box 20 high
    // spans 80 to 100, and a taller text grows upwards.
    return QRectF(text.position().x(), text.position().y() - size.height(), size.width(), size.height());
}

std::optional<ArrowHeadGeometry> arrowGeometry(const QPointF& start, const QPointF& end)
{
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double length = std::hypot(dx, dy);
    if (!(length > 0.001))
        return std::nullopt;
    // An arrow shorter than 20 is all head: at length 12 the shaft end falls on the start point.
    const double head = std::min(length, 20.0);
    const double theta = std::atan2(dy, dx);
    constexpr double wingAngle = std::numbers::pi / 6;
    // Steps back from the tip by the head length. For (0, 0) to (100, 0) the shaft ends at (80, 0)
    // and the wings lie near (82.7, -10) and (82.7, 10).
    const auto back = [&](double angle) { return end - QPointF(std::cos(angle), std::sin(angle)) * head; };
    // With y down a positive turn is clockwise on screen, so the left wing lies at the larger angle.
    return ArrowHeadGeometry{back(theta), back(theta + wingAngle), back(theta - wingAngle)};
}

double distanceFromPointToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF v = b - a;
    const double lengthSquared = v.x() * v.x() + v.y() * v.y();
    // Compares squares, 0.01² = 0.0001, and keeps the division below away from zero.
    if (lengthSquared <= 0.0001)
        return QLineF(p, a).length();
    const QPointF w = p - a;
    // The projection of p as a fraction of the segment, clamped so points beyond an end measure to
    // that end. For a = (0, 0), b = (10, 0), p = (13, 4), 1.3 becomes 1 and the distance is 5.
    const double t = std::clamp((w.x() * v.x() + w.y() * v.y()) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + v * t).length();
}

std::optional<QRectF> newestFreehandSegmentRect(const FreehandAnnotation& freehand)
{
    const QList<QPointF>& points = freehand.points();
    if (points.size() < 2)
        return std::nullopt;
    const QPointF a = points[points.size() - 2];
    const QPointF b = points.last();
    // The 0.5 minimum gives horizontal and vertical segments an area.
    const QRectF rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(std::fabs(b.x() - a.x()), 0.5),
                    std::max(std::fabs(b.y() - a.y()), 0.5));
    // More than half the stroke width, leaving slack around it: a width of 4 grows the rect by 5.
    const double grow = freehand.lineWidth() >= 2 ? freehand.lineWidth() + 1 : 3;
    return insetOrNull(rect, -grow, -grow);
}

}  // namespace AnnotationGeometry

namespace AnnotationHitTesting {

bool filledEllipseContains(const QRectF& rect, const QPointF& point, double tolerance)
{
    const QRectF r = rect.normalized();
    if (r.isNull() || !(r.width() > 0) || !(r.height() > 0))
        return false;
    // The tolerance lengthens both half-axes: a 20 × 10 rect with tolerance 8 is tested as 18 by
    // 13.
    const double a = tolerance + r.width() / 2;
    const double b = tolerance + r.height() / 2;
    const double nx = (point.x() - r.center().x()) / a;
    const double ny = (point.y() - r.center().y()) / b;
    return nx * nx + ny * ny <= 1;
}

}  // namespace AnnotationHitTesting
