#include "Annotation/NumberAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void NumberAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
