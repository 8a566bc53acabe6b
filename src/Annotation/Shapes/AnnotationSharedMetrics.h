#pragma once

#include "Annotation/Styles/AnnotationMetricKind.h"

// The width or size the next shape gets, one value per metric kind, in canvas points. The defaults are the
// editor's starting values.
struct AnnotationSharedMetrics
{
    double strokeWidth = 2;
    double numberSize = 28;
    double fontSize = 16;
    double mosaicRadius = 12;

    double value(AnnotationMetricKind kind) const
    {
        switch (kind) {
        case AnnotationMetricKind::strokeWidth: return strokeWidth;
        case AnnotationMetricKind::numberSize: return numberSize;
        case AnnotationMetricKind::fontSize: return fontSize;
        case AnnotationMetricKind::mosaicRadius: return mosaicRadius;
        }
        return 0;
    }
    void setValue(AnnotationMetricKind kind, double value)
    {
        switch (kind) {
        case AnnotationMetricKind::strokeWidth: strokeWidth = value; break;
        case AnnotationMetricKind::numberSize: numberSize = value; break;
        case AnnotationMetricKind::fontSize: fontSize = value; break;
        case AnnotationMetricKind::mosaicRadius: mosaicRadius = value; break;
        }
    }

    bool operator==(const AnnotationSharedMetrics&) const = default;
};
