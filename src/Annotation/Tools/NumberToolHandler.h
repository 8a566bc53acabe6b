/*
 * Keeps the style and the running number of a click tool. The marker is made at the release, at
 * the release point, so the drag steps in between do nothing and there is no preview.
 */
#pragma once

#include "Annotation/Tools/AnnotationToolHandler.h"

// Places a numbered marker at every click, numbered 1 to 50 and then 1 again; the line width is the marker's
// diameter.
class NumberToolHandler final : public AnnotationToolHandler, public FillableShapeToolHandler
{
public:
    static constexpr qint64 highestNumber = 50;

    NumberToolHandler();

    AnnotationToolType toolType() const override { return AnnotationToolType::number; }
    AnnotationColor color() const override { return m_color; }
    void setColor(const AnnotationColor& color) override { m_color = color; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double lineWidth) override { m_lineWidth = lineWidth; }
    bool filled() const override { return m_filled; }
    void setFilled(bool filled) override { m_filled = filled; }
    // Also whether it fills.
    void applyStyle(const AnnotationToolStyle& style) override;
    qint64 nextNumber() const { return m_nextNumber; }
    // Taken as given, without clamping to the 1 to 50 cycle.
    void setNextNumber(qint64 number) { m_nextNumber = number; }

    void mouseDown(const QPointF& point) override { m_clickPoint = point; }
    void mouseDragged(const QPointF&) override {}
    AnnotationPtr mouseUp(const QPointF& point) override;
    AnnotationPtr currentPreview() const override { return nullptr; }

private:
    AnnotationColor m_color;
    // A diameter, which is why it is so much larger than a stroke width.
    double m_lineWidth = 28;
    bool m_filled = true;
    QPointF m_clickPoint;
    // The number the next release will use; a press without a release does not use it up.
    qint64 m_nextNumber = 1;
};
