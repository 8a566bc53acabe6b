#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Annotation/Tools/AnnotationToolStyle.h"

// The contract through which the canvas drives a tool: it forwards the pointer's press, drags and release,
// shows the preview while a gesture runs, and adds the shape the release returns to the document.
class AnnotationToolHandler
{
public:
    virtual ~AnnotationToolHandler() = default;

    virtual AnnotationToolType toolType() const = 0;
    // The colour given to new shapes.
    virtual AnnotationColor color() const = 0;
    virtual void setColor(const AnnotationColor& color) = 0;
    // The width or size given to new shapes (stroke width, marker size, font size or radius, by tool).
    virtual double lineWidth() const = 0;
    virtual void setLineWidth(double lineWidth) = 0;
    // Takes the parts of the editor's style this tool uses. Every tool takes the colour (clear when its tool has
    // none) and the line width of its metric (0 without one); tools with more to take add to that.
    virtual void applyStyle(const AnnotationToolStyle& style);

    // Points are canvas coordinates.
    virtual void mouseDown(const QPointF& point) = 0;
    virtual void mouseDragged(const QPointF& point) = 0;
    // The finished shape, or null when the gesture made nothing.
    virtual AnnotationPtr mouseUp(const QPointF& point) = 0;
    // The shape being drawn, for live display, or null.
    virtual AnnotationPtr currentPreview() const = 0;
};

// Tools that can draw filled shapes (rectangle, circle, number).
class FillableShapeToolHandler
{
public:
    virtual ~FillableShapeToolHandler() = default;

    virtual bool filled() const = 0;
    virtual void setFilled(bool filled) = 0;
};

// The move tool's handler: selecting and moving is the canvas's own work, so it makes nothing.
class MoveToolHandler final : public AnnotationToolHandler
{
public:
    MoveToolHandler() = default;

    AnnotationToolType toolType() const override { return AnnotationToolType::move; }
    AnnotationColor color() const override { return m_color; }
    void setColor(const AnnotationColor& color) override { m_color = color; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double lineWidth) override { m_lineWidth = lineWidth; }

    void mouseDown(const QPointF&) override {}
    void mouseDragged(const QPointF&) override {}
    AnnotationPtr mouseUp(const QPointF&) override { return nullptr; }
    AnnotationPtr currentPreview() const override { return nullptr; }

private:
    AnnotationColor m_color = AnnotationColor::clear();
    double m_lineWidth = 0;
};
