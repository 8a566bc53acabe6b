/*
 * Gives the starting frame: a violet-to-blue gradient, padding 48, corner radius 12, shadow 0.5.
 */
#include "Annotation/Background/AnnotationBackgroundStyle.h"

AnnotationBackgroundStyle AnnotationBackgroundStyle::defaultStyle()
{
    return {AnnotationBackgroundFills::Gradient{{0.55, 0.36, 0.96, 1}, {0.2, 0.6, 0.95, 1}}, 48, 12, 0.5};
}
