#pragma once

#include "Annotation/Tools/RectDragToolHandler.h"

// Draws a rectangle, outlined or filled; Shift makes it a square.
class RectangleToolHandler final : public RectDragToolHandler, public FillableShapeToolHandler
{
public:
    RectangleToolHandler() : RectDragToolHandler(AnnotationToolType::rectangle) {}

    bool filled() const override { return m_filled; }
    void setFilled(bool filled) override { m_filled = filled; }
    // Also whether it fills.
    void applyStyle(const AnnotationToolStyle& style) override;

protected:
    AnnotationPtr createAnnotation() const override;

private:
    bool m_filled = false;
};
