#pragma once

#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Tools/AnnotationToolHandler.h"

// Draws a stroke through every pointer position of the drag; a stroke needs at least 3 points (press, one drag
// step, release). The preview is one growing stroke, so each step repaints only its newest segment.
class FreehandToolHandler final : public AnnotationToolHandler
{
public:
    FreehandToolHandler();

    AnnotationToolType toolType() const override { return AnnotationToolType::freehand; }
    AnnotationColor color() const override { return m_color; }
    void setColor(const AnnotationColor& color) override { m_color = color; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double lineWidth) override { m_lineWidth = lineWidth; }

    void mouseDown(const QPointF& point) override;
    void mouseDragged(const QPointF& point) override;
    AnnotationPtr mouseUp(const QPointF& point) override;
    // With at least 2 points, in the current colour and width.
    AnnotationPtr currentPreview() const override;

    const QList<QPointF>& points() const { return m_points; }
    bool isDragging() const { return m_dragging; }

private:
    AnnotationColor m_color;
    double m_lineWidth = 3;
    QList<QPointF> m_points;
    bool m_dragging = false;
    std::shared_ptr<FreehandAnnotation> m_preview;
};
