/*
 * Holds a stroke's points and answers bounds and hit queries from a cached bounding rect.
 * Replacing or moving the points drops the cache, appending extends it, and the next reader
 * refills it when absent.
 */
#include "Annotation/Shapes/FreehandAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Utilities/RectRules.h"

#include <algorithm>

void FreehandAnnotation::setPoints(QList<QPointF> points)
{
    m_points = std::move(points);
    m_pointBounds.reset();
}

void FreehandAnnotation::appendPoint(const QPointF& point)
{
    m_points.append(point);
    // The first point is measured on its own, so that the cached rect of an empty list does not
    // join the result.
    if (m_pointBounds)
        m_pointBounds = m_points.size() == 1 ? AnnotationGeometry::polylineBounds(m_points)
                                             : unitedExtents(*m_pointBounds, QRectF(point, QSizeF(0, 0)));
}

QRectF FreehandAnnotation::pointBounds() const
{
    if (!m_pointBounds)
        m_pointBounds = AnnotationGeometry::polylineBounds(m_points);
    return *m_pointBounds;
}

QRectF FreehandAnnotation::selectionBounds() const
{
    // A stroke without points has no bounds; a single point still has its margin.
    if (m_points.isEmpty())
        return {};
    return boundsWithMargin(pointBounds(), strokeMargin(m_lineWidth));
}

bool FreehandAnnotation::contains(const QPointF& point, double tolerance) const
{
    if (m_points.size() < 2)
        return false;
    const double reach = std::max(tolerance, m_lineWidth);
    const QRectF bounds = pointBounds();
    // Compared edge by edge, so a level or upright stroke, whose bounds have no height or width,
    // still gets its full reach.
    if (point.x() < bounds.left() - reach || point.x() > bounds.right() + reach || point.y() < bounds.top() - reach
        || point.y() > bounds.bottom() + reach)
        return false;
    for (qsizetype index = 1; index < m_points.size(); ++index) {
        if (AnnotationGeometry::distanceFromPointToSegment(point, m_points[index - 1], m_points[index]) <= reach)
            return true;
    }
    return false;
}

void FreehandAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta)
{
    const auto* freehand = snapshot.as<AnnotationGeometrySnapshot::Freehand>();
    // A snapshot of another kind leaves the stroke and its cache untouched.
    if (!freehand)
        return;
    m_pointBounds.reset();
    if (delta == QPointF()) {
        m_points = freehand->points;  // shares the snapshot's list
        return;
    }
    // Built from the snapshot's points, not the current ones, so repeated calls with a growing
    // delta do not add up.
    QList<QPointF> moved;
    moved.reserve(freehand->points.size());
    for (const QPointF& point : freehand->points)
        moved.append(point + delta);
    m_points = std::move(moved);
}
