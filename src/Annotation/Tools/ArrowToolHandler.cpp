/*
 * Builds the arrow from the drag's start to its end, which Shift snaps to 45-degree directions.
 */
#include "Annotation/Tools/ArrowToolHandler.h"

#include "Annotation/Shapes/ArrowAnnotation.h"

AnnotationPtr ArrowToolHandler::createAnnotation() const
{
    return std::make_shared<ArrowAnnotation>(startPoint(), snappedEndPoint(), color(), lineWidth());
}
