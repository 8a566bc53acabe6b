#include "Annotation/Tools/CircleToolHandler.h"

#include "Annotation/Shapes/CircleAnnotation.h"

AnnotationPtr CircleToolHandler::createAnnotation() const
{
    return std::make_shared<CircleAnnotation>(currentRect(), color(), lineWidth(), m_filled);
}
