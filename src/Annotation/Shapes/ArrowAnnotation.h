#pragma once

#include "Annotation/Shapes/Annotation.h"

// A straight shaft from the start point ending in a filled triangular head at the end point.
class ArrowAnnotation final : public SegmentAnnotation
{
public:
    ArrowAnnotation(QPointF startPoint, QPointF endPoint, AnnotationColor color, double lineWidth)
        : SegmentAnnotation(startPoint, endPoint, color, lineWidth)
    {
    }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    // The selection bounds grown by the reach of the widest head (20 × sin 30°) in any direction.
    QRectF visualBounds() const override;
    AnnotationToolType toolType() const override { return AnnotationToolType::arrow; }
    AnnotationPtr duplicate() const override;
};
