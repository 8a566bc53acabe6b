#include "Annotation/Shapes/RectangleAnnotation.h"

#include "Utilities/RectRules.h"

bool RectangleAnnotation::contains(const QPointF& point, double tolerance) const
{
    if (filled())
        return containsHalfOpen(insetOrNull(rect(), -tolerance, -tolerance), point);
    const double reach = tolerance + lineWidth() / 2;
    if (!containsHalfOpen(insetOrNull(rect(), -reach, -reach), point))
        return false;
    // When shrinking empties the rect, the whole grown rect is the band (null and empty rects contain nothing).
    return !containsHalfOpen(insetOrNull(rect(), reach, reach), point);
}

AnnotationPtr RectangleAnnotation::duplicate() const
{
    return std::make_shared<RectangleAnnotation>(rect(), color(), lineWidth(), filled());
}
