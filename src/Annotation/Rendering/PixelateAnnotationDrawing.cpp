#include "Annotation/PixelateAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void PixelateAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
