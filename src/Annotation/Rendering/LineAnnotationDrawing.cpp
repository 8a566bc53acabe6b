#include "Annotation/LineAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void LineAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
