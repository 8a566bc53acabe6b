/*
 * Condenses a list of shapes into one style summary. A single pass gathers the colours, effects
 * and metric values the shapes offer; then each gathered list yields a "supported" flag, its first
 * entry as the value to show, and a flag for disagreement. List order therefore decides which
 * value represents a mixed selection.
 */
#include "Annotation/Editing/AnnotationSelectionState.h"

#include "Annotation/Styles/AnnotationStyle.h"

#include <cmath>

std::optional<AnnotationSelectionState> AnnotationSelectionState::make(const AnnotationList& annotations)
{
    if (annotations.isEmpty())
        return std::nullopt;

    AnnotationSelectionState state;
    state.annotations = annotations;
    state.selectedCount = int(annotations.size());

    QList<AnnotationColor> colors;
    QList<AnnotationMosaicEffect> effects;
    QHash<AnnotationMetricKind, QList<double>> metricValues;
    for (const AnnotationPtr& annotation : annotations) {
        const AnnotationStyleChannels channels = annotation->styleChannels();
        if (channels.color)
            colors.append(*channels.color);
        if (channels.mosaicEffect)
            effects.append(*channels.mosaicEffect);
        // A filled box or ellipse offers no stroke width.
        if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(annotation.get()); fillable && fillable->filled())
            continue;
        // The kind comes from the shape's tool and the value from the shape itself; without both,
        // the shape adds nothing to the metrics.
        const std::optional<AnnotationMetricKind> kind = annotation->toolType().styleProfile().metricKind;
        if (kind && channels.metricValue)
            metricValues[*kind].append(*channels.metricValue);
    }

    state.supportsColor = !colors.isEmpty();
    if (state.supportsColor)
        state.color = colors.first();
    state.showsMixedColor = AnnotationStyle::hasMixedColors(colors);

    state.supportsMosaicEffect = !effects.isEmpty();
    if (state.supportsMosaicEffect) {
        state.mosaicEffect = effects.first();
        for (AnnotationMosaicEffect effect : effects)
            state.showsMixedMosaicEffect = state.showsMixedMosaicEffect || effect != effects.first();
    }

    for (auto it = metricValues.cbegin(); it != metricValues.cend(); ++it) {
        const QList<double>& values = it.value();
        bool mixed = false;
        // Values are compared with the first one, not with each other: 2.0 and 2.0005 count as
        // equal, 2.0 and 2.002 as mixed. The margin keeps rounding noise from showing as a
        // difference.
        for (double value : values)
            mixed = mixed || std::fabs(value - values.first()) > 0.001;
        // `first()` needs a non-empty list, which holds here because a kind enters `metricValues`
        // only together with an appended value.
        state.metricStates.insert(it.key(), {it.key(), values.first(), mixed});
    }

    state.isStylable = state.supportsColor || !state.metricStates.isEmpty() || state.supportsMosaicEffect;
    return state;
}

QList<AnnotationMetricKind> AnnotationSelectionState::metricKinds() const
{
    QList<AnnotationMetricKind> kinds;
    // Walks the fixed list of kinds instead of the hash, whose iteration order is unspecified, so
    // the result keeps the same order from call to call.
    for (AnnotationMetricKind kind : AnnotationMetricKind::allCases()) {
        if (metricStates.contains(kind))
            kinds.append(kind);
    }
    return kinds;
}
