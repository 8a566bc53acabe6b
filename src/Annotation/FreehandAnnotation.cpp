/*
 * Bounds, hit testing and moving for a shape made of a list of points joined by straight segments.
 */
#include "Annotation/FreehandAnnotation.h"

#include "Annotation/AnnotationGeometry.h"

#include <algorithm>

Rect FreehandAnnotation::selectionBounds() const
{
    return boundsWithMargin(AnnotationGeometry::polylineBounds(m_points), strokeMargin(m_lineWidth));
}

bool FreehandAnnotation::contains(const Point& point, double tolerance) const
{
    if (m_points.size() < 2)
        return false;
    // The larger of the two wins, they are not added: with tolerance 4 and width 10 a point up to
    // 10 from a segment hits, with width 2 up to 4.
    const double reach = std::max(tolerance, m_lineWidth);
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
    if (delta == Point::zero()) {
        m_points = freehand->points;  // shares the snapshot's list
        return;
    }
    // The offset is added to the snapshot's points, not to the current ones, so applying growing
    // deltas during a drag does not accumulate: 5 and then 8 ends at 8, not 13.
    QList<Point> moved;
    moved.reserve(freehand->points.size());
    for (const Point& point : freehand->points)
        moved.append(point + delta);
    m_points = std::move(moved);
}
