#pragma once

#include "Annotation/Shapes/Annotation.h"

// The ellipse inscribed in the rect, outlined or filled.
class CircleAnnotation final : public FillableShapeAnnotation
{
public:
    CircleAnnotation(const QRectF& rect, AnnotationColor color, double lineWidth, bool filled)
        : FillableShapeAnnotation(rect, color, lineWidth, filled)
    {
    }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    // Filled: the ellipse grown by the tolerance. Outline: the elliptic band around the stroke; an ellipse without area is never hit.
    bool contains(const QPointF& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationToolType toolType() const override { return AnnotationToolType::circle; }
    AnnotationPtr duplicate() const override;
};
