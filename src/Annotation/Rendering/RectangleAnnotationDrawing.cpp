#include "Annotation/RectangleAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void RectangleAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
