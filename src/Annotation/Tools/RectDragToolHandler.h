#pragma once

#include "Annotation/Tools/DragToolHandler.h"

// A drag tool whose shape fills the dragged rect; it needs more than 3 points in both directions.
class RectDragToolHandler : public DragToolHandler
{
public:
    using DragToolHandler::DragToolHandler;

    double minimumDragDistance() const override { return 3; }

protected:
    bool meetsMinimumSize() const override;
};
