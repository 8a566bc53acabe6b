#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Annotation/Styles/AnnotationMetricKind.h"

#include <QHash>
#include <QList>

#include <optional>

// The summary of one metric over a selection.
struct AnnotationSelectionMetricState
{
    AnnotationMetricKind metricKind = AnnotationMetricKind::strokeWidth;
    // The value of the first shape that has one.
    std::optional<double> metricValue;
    // Some value differs from the first by more than 0.001.
    bool isMixed = false;

    bool operator==(const AnnotationSelectionMetricState&) const = default;
};

// The style summary of the selected shapes that the toolbar shows.
struct AnnotationSelectionState
{
    AnnotationList annotations;
    int selectedCount = 0;
    bool isStylable = false;
    bool supportsColor = false;
    std::optional<AnnotationColor> color;
    bool showsMixedColor = false;
    std::optional<AnnotationMosaicEffect> mosaicEffect;
    bool showsMixedMosaicEffect = false;
    bool supportsMosaicEffect = false;
    QHash<AnnotationMetricKind, AnnotationSelectionMetricState> metricStates;

    // None for an empty list.
    static std::optional<AnnotationSelectionState> make(const AnnotationList& annotations);

    // The kinds present in `metricStates`, in kind order.
    QList<AnnotationMetricKind> metricKinds() const;
};
