#include "Annotation/FreehandAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void FreehandAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
