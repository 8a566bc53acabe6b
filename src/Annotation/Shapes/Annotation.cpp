#include "Annotation/Shapes/Annotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"

#include <algorithm>
#include <cmath>

Rect Annotation::boundsWithMargin(const Rect& base, double margin)
{
    Rect rect = base.standardized();
    if (rect.isNull())
        return rect;
    rect = {rect.origin.x - margin, rect.origin.y - margin, rect.size.width + 2 * margin, rect.size.height + 2 * margin};
    if (rect.size.width < 2) {
        rect.origin.x -= (2 - rect.size.width) / 2;
        rect.size.width = 2;
    }
    if (rect.size.height < 2) {
        rect.origin.y -= (2 - rect.size.height) / 2;
        rect.size.height = 2;
    }
    return rect;
}

double Annotation::strokeMargin(double lineWidth)
{
    return std::max(lineWidth / 2, 1.5);
}

// MARK: SegmentAnnotation

Rect SegmentAnnotation::selectionBounds() const
{
    return boundsWithMargin(AnnotationGeometry::polylineBounds({m_startPoint, m_endPoint}), strokeMargin(m_lineWidth));
}

bool SegmentAnnotation::contains(const Point& point, double tolerance) const
{
    if (point.distanceTo(m_startPoint) <= tolerance || point.distanceTo(m_endPoint) <= tolerance)
        return true;
    return AnnotationGeometry::distanceFromPointToSegment(point, m_startPoint, m_endPoint) <= tolerance;
}

AnnotationGeometrySnapshot SegmentAnnotation::geometrySnapshot() const
{
    return AnnotationGeometrySnapshot::segment(m_startPoint, m_endPoint);
}

void SegmentAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const Point& delta)
{
    if (const auto* segment = snapshot.as<AnnotationGeometrySnapshot::Segment>()) {
        m_startPoint = segment->start + delta;
        m_endPoint = segment->end + delta;
    }
}

AnnotationStyleChannels SegmentAnnotation::styleChannels() const
{
    return {m_color, std::nullopt, m_lineWidth};
}

void SegmentAnnotation::applyStyleChannels(const AnnotationStyleChannels& channels)
{
    if (channels.color)
        m_color = *channels.color;
    if (channels.metricValue)
        m_lineWidth = *channels.metricValue;
}

// MARK: RectBackedAnnotation

AnnotationGeometrySnapshot RectBackedAnnotation::geometrySnapshot() const
{
    return AnnotationGeometrySnapshot::rect(m_rect);
}

void RectBackedAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const Point& delta)
{
    // Moves the origin only, keeping the stored direction of the rect, so a zero delta restores it exactly.
    if (const auto* rect = snapshot.as<AnnotationGeometrySnapshot::RectShape>())
        m_rect = Rect(rect->rect.origin + delta, rect->rect.size);
}

// MARK: FillableShapeAnnotation

Rect FillableShapeAnnotation::selectionBounds() const
{
    return boundsWithMargin(rect(), strokeMargin(m_lineWidth));
}

AnnotationStyleChannels FillableShapeAnnotation::styleChannels() const
{
    return {m_color, std::nullopt, m_lineWidth};
}

void FillableShapeAnnotation::applyStyleChannels(const AnnotationStyleChannels& channels)
{
    if (channels.color)
        m_color = *channels.color;
    if (channels.metricValue)
        m_lineWidth = *channels.metricValue;
}
