#include "Annotation/ArrowAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void ArrowAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
