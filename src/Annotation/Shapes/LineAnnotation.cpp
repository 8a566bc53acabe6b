/*
 * Copies a line from its endpoints, colour and line width.
 */
#include "Annotation/Shapes/LineAnnotation.h"

AnnotationPtr LineAnnotation::duplicate() const
{
    return std::make_shared<LineAnnotation>(startPoint(), endPoint(), color(), lineWidth());
}
