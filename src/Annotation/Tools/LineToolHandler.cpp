/*
 * Builds the line, ending at the snapped point when Shift is down.
 */
#include "Annotation/Tools/LineToolHandler.h"

#include "Annotation/Shapes/LineAnnotation.h"

AnnotationPtr LineToolHandler::createAnnotation() const
{
    return std::make_shared<LineAnnotation>(startPoint(), snappedEndPoint(), color(), lineWidth());
}
