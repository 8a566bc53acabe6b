/*
 * Pads an arrow's repaint area by 10 points per side, since a wing 20 long at 30° stands 20 × 0.5
 * off the shaft.
 */
#include "Annotation/Shapes/ArrowAnnotation.h"

#include "Utilities/RectRules.h"

#include <cmath>
#include <numbers>

QRectF ArrowAnnotation::visualBounds() const
{
    static const double headReach = 20 * std::sin(std::numbers::pi / 6);
    return insetOrNull(selectionBounds(), -headReach, -headReach);
}

AnnotationPtr ArrowAnnotation::duplicate() const
{
    return std::make_shared<ArrowAnnotation>(startPoint(), endPoint(), color(), lineWidth());
}
