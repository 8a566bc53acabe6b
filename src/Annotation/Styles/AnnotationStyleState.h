#pragma once

#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Styles/AnnotationMetricKind.h"
#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include <QList>
#include <QString>

#include <optional>

// The states the editor's style toolbar is drawn from; the editor fills them in.

// One metric stepper.
struct AnnotationMetricGroupState
{
    AnnotationMetricKind metricKind = AnnotationMetricKind::strokeWidth;
    std::optional<double> metricValue;
    QList<double> metricOptions;
    QString label;
    bool isMixed = false;

    bool operator==(const AnnotationMetricGroupState&) const = default;
};

// The redaction-effect chooser.
struct AnnotationMosaicEffectGroupState
{
    std::optional<AnnotationMosaicEffect> effect;
    QList<AnnotationMosaicEffect> options;
    QString label;
    bool isMixed = false;

    bool operator==(const AnnotationMosaicEffectGroupState&) const = default;
};

// The whole style area.
struct AnnotationStyleState
{
    AnnotationColor color;
    bool isEnabled = false;
    bool supportsColor = false;
    bool showsMixedColor = false;
    std::optional<AnnotationMosaicEffectGroupState> mosaicEffectGroup;
    QList<AnnotationMetricGroupState> metricGroups;
    QString placeholderLabel;
    int selectionCount = 0;

    bool operator==(const AnnotationStyleState&) const = default;
};
