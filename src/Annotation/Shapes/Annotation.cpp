/*
 * Holds the bounds, move and style rules that concrete shapes inherit. Selection bounds combine a
 * shape's geometry with a margin taken from its line width. A move takes a geometry snapshot first
 * and then applies it with an offset; a style change passes through optional channels, where an
 * empty one leaves its field alone.
 */
#include "Annotation/Shapes/Annotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

QRectF Annotation::boundsWithMargin(const QRectF& base, double margin)
{
    QRectF rect = base.normalized().adjusted(-margin, -margin, margin, margin);
    if (rect.width() < 2) {
        // Must run before setWidth, as the shift needs the old width. A rect 1 wide at x = 10
        // moves to 9.5 and then ends at 11.5, keeping its centre at 10.5.
        rect.moveLeft(rect.x() - (2 - rect.width()) / 2);
        rect.setWidth(2);
    }
    if (rect.height() < 2) {
        rect.moveTop(rect.y() - (2 - rect.height()) / 2);
        rect.setHeight(2);
    }
    return rect;
}

double Annotation::strokeMargin(double lineWidth)
{
    // Half the width, because a stroke straddles its path. The floor of 1.5 applies up to a width
    // of 3; a width of 8 gives 4.
    return std::max(lineWidth / 2, 1.5);
}

// MARK: SegmentAnnotation

QRectF SegmentAnnotation::selectionBounds() const
{
    return boundsWithMargin(AnnotationGeometry::polylineBounds({m_startPoint, m_endPoint}), strokeMargin(m_lineWidth));
}

bool SegmentAnnotation::contains(const QPointF& point, double tolerance) const
{
    if (QLineF(point, m_startPoint).length() <= tolerance || QLineF(point, m_endPoint).length() <= tolerance)
        return true;
    return AnnotationGeometry::distanceFromPointToSegment(point, m_startPoint, m_endPoint) <= tolerance;
}

AnnotationGeometrySnapshot SegmentAnnotation::geometrySnapshot() const
{
    return AnnotationGeometrySnapshot::segment(m_startPoint, m_endPoint);
}

void SegmentAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta)
{
    if (const auto* segment = snapshot.as<AnnotationGeometrySnapshot::Segment>()) {
        // The delta is added to the snapshot, not to the current points, so repeated calls during
        // a drag with the total offset do not accumulate.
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
    // The line width travels as the generic metric value.
    if (channels.metricValue)
        m_lineWidth = *channels.metricValue;
}

// MARK: RectBackedAnnotation

AnnotationGeometrySnapshot RectBackedAnnotation::geometrySnapshot() const
{
    // Keeps negative sizes as stored, so applying the snapshot can restore the drag direction.
    return AnnotationGeometrySnapshot::rect(m_rect);
}

void RectBackedAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta)
{
    // Moves the origin only, keeping the stored direction of the rect, so a zero delta restores it exactly.
    if (const auto* rect = snapshot.as<AnnotationGeometrySnapshot::RectShape>())
        m_rect = QRectF(rect->rect.topLeft() + delta, rect->rect.size());
}

// MARK: FillableShapeAnnotation

QRectF FillableShapeAnnotation::selectionBounds() const
{
    return boundsWithMargin(rect(), strokeMargin(m_lineWidth));
}

AnnotationStyleChannels FillableShapeAnnotation::styleChannels() const
{
    // The fill flag is not among these channels, so applying a style leaves a shape filled or
    // stroked as it was.
    return {m_color, std::nullopt, m_lineWidth};
}

void FillableShapeAnnotation::applyStyleChannels(const AnnotationStyleChannels& channels)
{
    if (channels.color)
        m_color = *channels.color;
    if (channels.metricValue)
        m_lineWidth = *channels.metricValue;
}
