#include "Annotation/HighlighterAnnotation.h"

// Placeholder until the shape's drawing lands: draws nothing. The drawing replaces this file.
void HighlighterAnnotation::draw(QPainter&, const AnnotationRenderContext*) const
{
}
