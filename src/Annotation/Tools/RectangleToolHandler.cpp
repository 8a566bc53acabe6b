#include "Annotation/Tools/RectangleToolHandler.h"

#include "Annotation/Shapes/RectangleAnnotation.h"

AnnotationPtr RectangleToolHandler::createAnnotation() const
{
    return std::make_shared<RectangleAnnotation>(currentRect(), color(), lineWidth(), m_filled);
}
