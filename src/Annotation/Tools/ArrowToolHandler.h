#pragma once

#include "Annotation/Tools/DragToolHandler.h"

// Draws an arrow from the press to the release; drags of 5 points or less make nothing.
class ArrowToolHandler final : public DragToolHandler
{
public:
    ArrowToolHandler() : DragToolHandler(AnnotationToolType::arrow) {}

protected:
    AnnotationPtr createAnnotation() const override;
};
