#pragma once

#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include <optional>

// A shape's style as three optional channels. Read: an absent channel means the shape has no such property.
// Applied: an absent channel leaves the shape's value unchanged.
struct AnnotationStyleChannels
{
    std::optional<AnnotationColor> color;
    std::optional<AnnotationMosaicEffect> mosaicEffect;
    // Line width, marker size, font size or redaction radius, by shape.
    std::optional<double> metricValue;

    bool operator==(const AnnotationStyleChannels&) const = default;
};
