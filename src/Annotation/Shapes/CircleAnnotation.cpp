/*
 * Hit-tests an ellipse, handing the filled case to a shared helper and comparing an outline with
 * an outer and an inner ellipse.
 */
#include "Annotation/Shapes/CircleAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"

#include <algorithm>

bool CircleAnnotation::contains(const QPointF& point, double tolerance) const
{
    if (filled())
        return AnnotationHitTesting::filledEllipseContains(rect(), point, tolerance);
    const QRectF r = rect().normalized();
    const double w = r.width();
    const double h = r.height();
    // Written as negations so that a NaN side is rejected too.
    if (!(w > 0) || !(h > 0))
        return false;
    const double half = lineWidth() / 2;
    const double dx = point.x() - r.center().x();
    const double dy = point.y() - r.center().y();

    const double outerX = tolerance + half + w / 2;
    const double outerY = tolerance + half + h / 2;
    if ((dx / outerX) * (dx / outerX) + (dy / outerY) * (dy / outerY) > 1)
        return false;

    // The floor keeps the divisions below finite when the band swallows the centre: side 10, half
    // 2 and tolerance 4 give max(5 - 2 - 4, 0) = 0, which becomes 0.0001.
    const auto innerRadius = [&](double side) {
        const double radius = std::max(side / 2 - half - tolerance, 0.0);
        return radius <= 0.0001 ? 0.0001 : radius;
    };
    const double innerX = innerRadius(w);
    const double innerY = innerRadius(h);
    return (dx / innerX) * (dx / innerX) + (dy / innerY) * (dy / innerY) >= 1;
}

AnnotationPtr CircleAnnotation::duplicate() const
{
    return std::make_shared<CircleAnnotation>(rect(), color(), lineWidth(), filled());
}
