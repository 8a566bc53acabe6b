#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Utilities/RectRules.h"

#include <QtGlobal>

// A numbered circular marker for step-by-step callouts: a disc of the colour with a white number when filled,
// else a circle outline with a number in the colour. Its bounds and hit area are the square around the circle.
class NumberAnnotation final : public Annotation
{
public:
    NumberAnnotation(qint64 number, QPointF center, AnnotationColor color, double size, bool filled)
        : m_number(number), m_center(center), m_color(color), m_size(size), m_filled(filled)
    {
    }

    qint64 number() const { return m_number; }
    void setNumber(qint64 number) { m_number = number; }
    QPointF center() const { return m_center; }
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    // The marker's diameter in points.
    double size() const { return m_size; }
    bool filled() const { return m_filled; }
    void setFilled(bool filled) { m_filled = filled; }

    // The square of side `size` centred on `center` (normalised when the size is negative).
    QRectF markerSquare() const { return QRectF(m_center.x() - m_size / 2, m_center.y() - m_size / 2, m_size, m_size).normalized(); }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    QRectF selectionBounds() const override { return boundsWithMargin(markerSquare(), 1); }
    bool contains(const QPointF& point, double tolerance) const override
    {
        return containsHalfOpen(insetOrNull(markerSquare(), -tolerance, -tolerance), point);
    }
    using Annotation::contains;
    AnnotationGeometrySnapshot geometrySnapshot() const override { return AnnotationGeometrySnapshot::number(m_center); }
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) override
    {
        if (const auto* number = snapshot.as<AnnotationGeometrySnapshot::Number>())
            m_center = number->center + delta;
    }
    void applyResizedRect(const QRectF&) override {}
    AnnotationToolType toolType() const override { return AnnotationToolType::number; }
    AnnotationStyleChannels styleChannels() const override { return {m_color, std::nullopt, m_size}; }
    void applyStyleChannels(const AnnotationStyleChannels& channels) override
    {
        if (channels.color)
            m_color = *channels.color;
        if (channels.metricValue)
            m_size = *channels.metricValue;
    }
    AnnotationPtr duplicate() const override
    {
        return std::make_shared<NumberAnnotation>(m_number, m_center, m_color, m_size, m_filled);
    }

private:
    qint64 m_number;
    QPointF m_center;
    AnnotationColor m_color;
    double m_size;
    bool m_filled;
};
