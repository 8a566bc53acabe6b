#pragma once

#include "Annotation/Tools/DragToolHandler.h"

// Draws a straight line from the press to the release; drags of 5 points or less make nothing.
class LineToolHandler final : public DragToolHandler
{
public:
    LineToolHandler() : DragToolHandler(AnnotationToolType::line) {}

protected:
    AnnotationPtr createAnnotation() const override;
};
