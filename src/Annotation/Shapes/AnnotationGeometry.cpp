#include "Annotation/Shapes/AnnotationGeometry.h"

#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AnnotationGeometry {

Rect polylineBounds(const QList<Point>& points)
{
    if (points.isEmpty())
        return Rect::null();
    double minX = points.first().x, maxX = minX;
    double minY = points.first().y, maxY = minY;
    for (const Point& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect textBounds(const TextAnnotation& text)
{
    return Rect(text.position(), text.boxSize());
}

std::optional<ArrowHeadGeometry> arrowGeometry(const Point& start, const Point& end)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.001))
        return std::nullopt;
    const double head = std::min(length, 20.0);
    const double theta = std::atan2(dy, dx);
    constexpr double wingAngle = std::numbers::pi / 6;
    const auto back = [&](double angle) { return end - Point(std::cos(angle), std::sin(angle)) * head; };
    return ArrowHeadGeometry{back(theta), back(theta - wingAngle), back(theta + wingAngle)};
}

double distanceFromPointToSegment(const Point& p, const Point& a, const Point& b)
{
    const Point v = b - a;
    const double lengthSquared = v.x * v.x + v.y * v.y;
    if (lengthSquared <= 0.0001)
        return p.distanceTo(a);
    const Point w = p - a;
    const double t = std::clamp((w.x * v.x + w.y * v.y) / lengthSquared, 0.0, 1.0);
    return p.distanceTo(a + v * t);
}

std::optional<Rect> newestFreehandSegmentRect(const FreehandAnnotation& freehand)
{
    const QList<Point>& points = freehand.points();
    if (points.size() < 2)
        return std::nullopt;
    const Point a = points[points.size() - 2];
    const Point b = points.last();
    const Rect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(std::fabs(b.x - a.x), 0.5),
                    std::max(std::fabs(b.y - a.y), 0.5));
    const double grow = freehand.lineWidth() >= 2 ? freehand.lineWidth() + 1 : 3;
    return rect.insetBy(-grow, -grow);
}

}  // namespace AnnotationGeometry

namespace AnnotationHitTesting {

bool filledEllipseContains(const Rect& rect, const Point& point, double tolerance)
{
    const Rect r = rect.standardized();
    if (r.isNull() || !(r.width() > 0) || !(r.height() > 0))
        return false;
    const double a = tolerance + r.width() / 2;
    const double b = tolerance + r.height() / 2;
    const double nx = (point.x - r.midX()) / a;
    const double ny = (point.y - r.midY()) / b;
    return nx * nx + ny * ny <= 1;
}

}  // namespace AnnotationHitTesting
