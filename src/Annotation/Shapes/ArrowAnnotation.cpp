#include "Annotation/Shapes/ArrowAnnotation.h"

#include <cmath>
#include <numbers>

Rect ArrowAnnotation::visualBounds() const
{
    static const double headReach = 20 * std::sin(std::numbers::pi / 6);
    return selectionBounds().insetBy(-headReach, -headReach);
}

AnnotationPtr ArrowAnnotation::duplicate() const
{
    return std::make_shared<ArrowAnnotation>(startPoint(), endPoint(), color(), lineWidth());
}
