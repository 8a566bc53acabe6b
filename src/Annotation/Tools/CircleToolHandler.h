#pragma once

#include "Annotation/Tools/RectDragToolHandler.h"

// Draws an ellipse, outlined or filled; Shift makes it a circle.
class CircleToolHandler final : public RectDragToolHandler, public FillableShapeToolHandler
{
public:
    CircleToolHandler() : RectDragToolHandler(AnnotationToolType::circle) {}

    bool filled() const override { return m_filled; }
    void setFilled(bool filled) override { m_filled = filled; }
    // Also whether it fills.
    void applyStyle(const AnnotationToolStyle& style) override;

protected:
    AnnotationPtr createAnnotation() const override;

private:
    bool m_filled = false;
};
