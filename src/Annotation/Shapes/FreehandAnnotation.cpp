#include "Annotation/Shapes/FreehandAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"

#include <algorithm>

void FreehandAnnotation::setPoints(QList<Point> points)
{
    m_points = std::move(points);
    m_pointBounds.reset();
}

void FreehandAnnotation::appendPoint(const Point& point)
{
    m_points.append(point);
    if (m_pointBounds)
        m_pointBounds = m_points.size() == 1 ? AnnotationGeometry::polylineBounds(m_points)
                                             : m_pointBounds->united(Rect(point, Size()));
}

Rect FreehandAnnotation::pointBounds() const
{
    if (!m_pointBounds)
        m_pointBounds = AnnotationGeometry::polylineBounds(m_points);
    return *m_pointBounds;
}

Rect FreehandAnnotation::selectionBounds() const
{
    return boundsWithMargin(pointBounds(), strokeMargin(m_lineWidth));
}

bool FreehandAnnotation::contains(const Point& point, double tolerance) const
{
    if (m_points.size() < 2)
        return false;
    const double reach = std::max(tolerance, m_lineWidth);
    const Rect bounds = pointBounds();
    if (point.x < bounds.minX() - reach || point.x > bounds.maxX() + reach || point.y < bounds.minY() - reach
        || point.y > bounds.maxY() + reach)
        return false;
    for (qsizetype index = 1; index < m_points.size(); ++index) {
        if (AnnotationGeometry::distanceFromPointToSegment(point, m_points[index - 1], m_points[index]) <= reach)
            return true;
    }
    return false;
}

void FreehandAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const Point& delta)
{
    const auto* freehand = snapshot.as<AnnotationGeometrySnapshot::Freehand>();
    if (!freehand)
        return;
    m_pointBounds.reset();
    if (delta == Point::zero()) {
        m_points = freehand->points;  // shares the snapshot's list
        return;
    }
    QList<Point> moved;
    moved.reserve(freehand->points.size());
    for (const Point& point : freehand->points)
        moved.append(point + delta);
    m_points = std::move(moved);
}
