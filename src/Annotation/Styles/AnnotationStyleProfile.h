#pragma once

#include "Annotation/Styles/AnnotationMetricKind.h"

#include <QString>

#include <optional>

// Which style controls a tool offers: colour, one metric, a redaction effect, and the title of its group.
struct AnnotationStyleProfile
{
    bool supportsColor = false;
    std::optional<AnnotationMetricKind> metricKind;
    bool supportsMosaicEffect = false;
    QString label;

    bool operator==(const AnnotationStyleProfile&) const = default;
};
