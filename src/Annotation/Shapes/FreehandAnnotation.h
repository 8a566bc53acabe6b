#pragma once

#include "Annotation/Shapes/Annotation.h"

// A stroke through the points of a pointer drag, drawn as one polyline with round caps and joins. The point
// list is implicitly shared, so snapshots and state captures of long strokes stay cheap.
class FreehandAnnotation final : public Annotation
{
public:
    FreehandAnnotation(QList<Point> points, AnnotationColor color, double lineWidth)
        : m_points(std::move(points)), m_color(color), m_lineWidth(lineWidth)
    {
    }

    const QList<Point>& points() const { return m_points; }
    void setPoints(QList<Point> points);
    // The freehand tool appends on every pointer movement.
    void appendPoint(const Point& point);
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    Rect selectionBounds() const override;
    // Within max(tolerance, lineWidth) of any segment; fewer than 2 points are never hit.
    bool contains(const Point& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationGeometrySnapshot geometrySnapshot() const override { return AnnotationGeometrySnapshot::freehand(m_points); }
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const Point& delta) override;
    void applyResizedRect(const Rect&) override {}
    AnnotationToolType toolType() const override { return AnnotationToolType::freehand; }
    AnnotationStyleChannels styleChannels() const override { return {m_color, std::nullopt, m_lineWidth}; }
    void applyStyleChannels(const AnnotationStyleChannels& channels) override
    {
        if (channels.color)
            m_color = *channels.color;
        if (channels.metricValue)
            m_lineWidth = *channels.metricValue;
    }
    AnnotationPtr duplicate() const override { return std::make_shared<FreehandAnnotation>(m_points, m_color, m_lineWidth); }

private:
    // The bounding rect of the points, kept up to date by every change of them, so a pointer far from the stroke
    // is rejected without measuring every segment.
    Rect pointBounds() const;

    QList<Point> m_points;
    mutable std::optional<Rect> m_pointBounds;
    AnnotationColor m_color;
    double m_lineWidth;
};
