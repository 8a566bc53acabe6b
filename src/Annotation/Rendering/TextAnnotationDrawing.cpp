#include "Annotation/TextAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void TextAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
