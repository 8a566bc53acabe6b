/*
 * Brings Qt colours of other models, such as HSV, to RGB components.
 */
#include "Annotation/Styles/AnnotationColor.h"

AnnotationColor AnnotationColor::fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}
