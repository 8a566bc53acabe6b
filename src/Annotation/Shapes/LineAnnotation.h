/*
 * Adds drawing, a tool type and copying to the segment base class, which is handed the endpoints,
 * colour and line width and gives them back for a copy.
 */
#pragma once

#include "Annotation/Shapes/Annotation.h"

// A plain straight stroke with round caps.
class LineAnnotation final : public SegmentAnnotation
{
public:
    LineAnnotation(QPointF startPoint, QPointF endPoint, AnnotationColor color, double lineWidth)
        : SegmentAnnotation(startPoint, endPoint, color, lineWidth)
    {
    }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;

    AnnotationToolType toolType() const override { return AnnotationToolType::line; }
    AnnotationPtr duplicate() const override;
};
