#include "Annotation/Shapes/TextAnnotation.h"

#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Annotation/Shapes/AnnotationGeometry.h"

#include <QPainter>

// The text in its colour, no background, border or inset; the first line starts at the top of the box.
void TextAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    AnnotationTextLayout::draw(painter, text(), AnnotationGeometry::textBounds(*this), fontSize(), color().toQColor(),
                               width());
}
