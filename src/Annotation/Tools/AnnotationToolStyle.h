#pragma once

#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Shapes/AnnotationSharedMetrics.h"
#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Tools/AnnotationToolType.h"

#include <QSet>

// The style the editor keeps for all its tools at once; each tool handler takes the parts its tool uses.
struct AnnotationToolStyle
{
    AnnotationColor color;
    AnnotationSharedMetrics metrics;
    AnnotationMosaicEffect mosaicEffect = AnnotationMosaicEffect::pixelate;
    // The fillable tools that draw filled shapes.
    QSet<AnnotationToolType> filledTools;
};
