#include "Annotation/Shapes/TextAnnotation.h"

#include "Annotation/Rendering/AnnotationTextLayout.h"

#include <QPainter>

// The text in its colour, no background, border or inset; the first line starts at the top of the box.
void TextAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const QSizeF size = boxSize();
    AnnotationTextLayout::drawUpright(painter, text(), QRectF(position(), size), fontSize(), color().toQColor(),
                                      width());
}
