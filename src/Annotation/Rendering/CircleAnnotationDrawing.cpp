#include "Annotation/CircleAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void CircleAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
