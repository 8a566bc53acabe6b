#include "Annotation/Tools/PixelateToolHandler.h"

#include "Annotation/Shapes/PixelateAnnotation.h"

AnnotationPtr PixelateToolHandler::createAnnotation() const
{
    return std::make_shared<PixelateAnnotation>(currentRect(), m_effect, m_radius);
}
