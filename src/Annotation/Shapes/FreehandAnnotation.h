#pragma once

#include "Annotation/Shapes/Annotation.h"

// A stroke through the points of a pointer drag, drawn as one polyline with round caps and joins. The point
// list is implicitly shared, so snapshots and state captures of long strokes stay cheap.
class FreehandAnnotation final : public Annotation
{
public:
    FreehandAnnotation(QList<QPointF> points, AnnotationColor color, double lineWidth)
        : m_points(std::move(points)), m_color(color), m_lineWidth(lineWidth)
    {
    }

    const QList<QPointF>& points() const { return m_points; }
    void setPoints(QList<QPointF> points);
    // The freehand tool appends on every pointer movement.
    void appendPoint(const QPointF& point);
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    QRectF selectionBounds() const override;
    // Within max(tolerance, lineWidth) of any segment; fewer than 2 points are never hit.
    bool contains(const QPointF& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationGeometrySnapshot geometrySnapshot() const override { return AnnotationGeometrySnapshot::freehand(m_points); }
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) override;
    void applyResizedRect(const QRectF&) override {}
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
    QRectF pointBounds() const;

    QList<QPointF> m_points;
    mutable std::optional<QRectF> m_pointBounds;
    AnnotationColor m_color;
    double m_lineWidth;
};
