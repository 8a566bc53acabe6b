#pragma once

#include "Annotation/Shapes/Annotation.h"

// A rectangle outline (stroke centred on the edges, mitred corners) or a filled rectangle.
class RectangleAnnotation final : public FillableShapeAnnotation
{
public:
    RectangleAnnotation(const QRectF& rect, AnnotationColor color, double lineWidth, bool filled)
        : FillableShapeAnnotation(rect, color, lineWidth, filled)
    {
    }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    // Filled: the rect grown by the tolerance. Outline: a band of tolerance + lineWidth / 2 on each side of the edges.
    bool contains(const QPointF& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationToolType toolType() const override { return AnnotationToolType::rectangle; }
    AnnotationPtr duplicate() const override;
};
