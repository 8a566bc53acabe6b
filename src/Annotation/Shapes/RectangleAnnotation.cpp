#include "Annotation/Shapes/RectangleAnnotation.h"

bool RectangleAnnotation::contains(const Point& point, double tolerance) const
{
    if (filled())
        return rect().insetBy(-tolerance, -tolerance).contains(point);
    const double reach = tolerance + lineWidth() / 2;
    if (!rect().insetBy(-reach, -reach).contains(point))
        return false;
    // When shrinking empties the rect, the whole grown rect is the band (null and empty rects contain nothing).
    return !rect().insetBy(reach, reach).contains(point);
}

AnnotationPtr RectangleAnnotation::duplicate() const
{
    return std::make_shared<RectangleAnnotation>(rect(), color(), lineWidth(), filled());
}
