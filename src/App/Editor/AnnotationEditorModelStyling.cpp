// The style half of AnnotationEditorModel: the style controls' state and style edits of the selection.
#include "App/Editor/AnnotationEditorModel.h"

#include "Annotation/Styles/AnnotationStyle.h"
#include "App/Editor/AnnotationCanvasControlling.h"
#include "Utilities/L10n.h"

namespace {

// Names the metric for a selection whose annotations disagree on its value; styleState uses it in
// place of the kind's own value label.
QString mixedLabel(AnnotationMetricKind kind)
{
    switch (kind) {
    case AnnotationMetricKind::strokeWidth: return L10n::tr("Mixed Width");
    case AnnotationMetricKind::numberSize: return L10n::tr("Mixed Size");
    case AnnotationMetricKind::fontSize: return L10n::tr("Mixed Font");
    case AnnotationMetricKind::mosaicRadius: return L10n::tr("Mixed Radius");
    }
    // Reached only when kind holds none of the four cases, and gives a null string, so a new
    // metric kind needs its own label above.
    return {};
}

QList<AnnotationMosaicEffect> effectOptions()
{
    return {AnnotationMosaicEffects::allCases.begin(), AnnotationMosaicEffects::allCases.end()};
}

}  // namespace

// Builds the effect control's state for both branches of styleState. Without support there is no
// group at all, rather than a disabled one. The mixed flag outranks the effect in the label: a
// mixed selection reads "Mixed Obscure" even if an effect is passed, and "Obscure" appears only
// when the selection is not mixed and has no effect.
std::optional<AnnotationMosaicEffectGroupState> AnnotationEditorModel::mosaicEffectGroup(
    std::optional<AnnotationMosaicEffect> effect, bool isMixed, bool isSupported) const
{
    if (!isSupported)
        return std::nullopt;
    AnnotationMosaicEffectGroupState group;
    group.effect = effect;
    group.options = effectOptions();
    group.isMixed = isMixed;
    group.label = isMixed ? L10n::tr("Mixed Obscure")
        : effect          ? AnnotationMosaicEffects::title(*effect)
                          : L10n::tr("Obscure");
    return group;
}

// Assembles the state afresh on every call from one of two sources: the selection when there is
// one, otherwise the selected tool with the shared values. updateParameter treats the metric
// groups returned here as the list of metrics that may be edited, so leaving a group out also
// blocks its edits.
AnnotationStyleState AnnotationEditorModel::styleState() const
{
    AnnotationStyleState state;
    state.placeholderLabel = L10n::tr("Style");
    if (m_selectionState) {
        const AnnotationSelectionState& selection = *m_selectionState;
        // A selection without a single colour still gives the control one to show, the global
        // colour; showsMixedColor is what tells the two cases apart.
        state.color = selection.color.value_or(m_globalColor);
        state.isEnabled = selection.isStylable;
        state.supportsColor = selection.supportsColor;
        state.showsMixedColor = selection.showsMixedColor;
        state.mosaicEffectGroup = mosaicEffectGroup(selection.mosaicEffect, selection.showsMixedMosaicEffect,
                                                    selection.supportsMosaicEffect);
        for (const AnnotationMetricKind kind : selection.metricKinds()) {
            const auto found = selection.metricStates.constFind(kind);
            // A listed kind may have no entry in the map, and found is dereferenced below, so this
            // test has to come first.
            if (found == selection.metricStates.cend())
                continue;
            AnnotationMetricGroupState group;
            group.metricKind = kind;
            group.metricValue = found->metricValue;
            group.metricOptions = kind.options();
            group.isMixed = found->isMixed;
            // The value above stays empty when the selection has none, while the label then falls
            // back to the shared metric, so the two can differ.
            group.label = found->isMixed ? mixedLabel(kind)
                                         : kind.label(found->metricValue.value_or(m_sharedMetrics.value(kind)));
            state.metricGroups.append(group);
        }
        state.selectionCount = selection.selectedCount;
        return state;
    }

    const AnnotationStyleProfile profile = m_selectedTool.styleProfile();
    state.color = m_globalColor;
    // Returns before isEnabled is set and before a metric group is added, so with this tool and no
    // selection updateParameter changes nothing.
    if (m_selectedTool == AnnotationToolType::move) {
        state.placeholderLabel = profile.label.isEmpty() ? state.placeholderLabel : profile.label;
        return state;
    }
    state.isEnabled = true;
    state.supportsColor = profile.supportsColor;
    if (const auto kind = profile.metricKind) {
        // A filled shape offers no stroke width: with rectangle in m_filledShapeTools and
        // strokeWidth as its profile's metric, the metric group is left out.
        const bool filledStroke =
            *kind == AnnotationMetricKind::strokeWidth && m_filledShapeTools.contains(m_selectedTool);
        // The black-out effect likewise drops the radius, judged by the shared effect because
        // nothing is selected here.
        const bool blackOutRadius =
            *kind == AnnotationMetricKind::mosaicRadius && m_sharedMosaicEffect == AnnotationMosaicEffect::blackOut;
        if (!filledStroke && !blackOutRadius) {
            AnnotationMetricGroupState group;
            group.metricKind = *kind;
            group.metricValue = m_sharedMetrics.value(*kind);
            group.metricOptions = kind->options();
            group.label = kind->label(m_sharedMetrics.value(*kind));
            state.metricGroups.append(group);
        }
    }
    state.mosaicEffectGroup = mosaicEffectGroup(m_sharedMosaicEffect, false, profile.supportsMosaicEffect);
    return state;
}

// Runs one edit on the canvas and then brings the selection state up to date. The locked pointer
// keeps the canvas alive for the whole call. While exporting, or once the canvas is gone, the
// operation is not run, yet the update methods below still store their value as the shared one.
void AnnotationEditorModel::applyToSelection(const std::function<bool(AnnotationCanvasControlling&)>& operation)
{
    const auto canvas = m_canvas.lock();
    if (m_isExporting || !canvas)
        return;
    const bool changed = operation(*canvas);
    // Runs even when the operation reports no change, since its result covers only the selected
    // annotations' update.
    canvas->refreshTextEditingStyle();
    if (changed && m_selectionState) {
        auto rebuilt = AnnotationSelectionState::make(m_selectionState->annotations);
        // If no state can be built from the annotations, the present one is set again, so an edit
        // does not drop the selection.
        setSelectionState(rebuilt ? std::move(rebuilt) : m_selectionState);
    }
}

void AnnotationEditorModel::toggleFill(AnnotationToolType tool)
{
    if (tool != AnnotationToolType::number && tool != AnnotationToolType::rectangle
        && tool != AnnotationToolType::circle)
        return;
    QSet<AnnotationToolType> tools = m_filledShapeTools;
    // QSet::remove returns false when the tool was absent, so one call both tests and removes. The
    // edit is made on a copy so that the change reaches the member through the setter.
    if (!tools.remove(tool))
        tools.insert(tool);
    setFilledShapeTools(tools);
}

// Ignores a kind that styleState does not offer at the moment, such as mosaicRadius with nothing
// selected and black-out as the shared effect. An accepted value goes to the selection first and
// then becomes the shared value for that kind.
void AnnotationEditorModel::updateParameter(double value, AnnotationMetricKind kind)
{
    const AnnotationStyleState state = styleState();
    const bool offered = std::any_of(state.metricGroups.cbegin(), state.metricGroups.cend(),
                                     [kind](const AnnotationMetricGroupState& group) { return group.metricKind == kind; });
    if (!offered)
        return;
    applyToSelection([value, kind](AnnotationCanvasControlling& canvas) {
        return canvas.updateSelectedAnnotationParameter(value, kind);
    });
    AnnotationSharedMetrics metrics = m_sharedMetrics;
    metrics.setValue(kind, value);
    setSharedMetrics(metrics);
}

void AnnotationEditorModel::updateMosaicEffect(AnnotationMosaicEffect effect)
{
    applyToSelection(
        [effect](AnnotationCanvasControlling& canvas) { return canvas.updateSelectedAnnotationMosaicEffect(effect); });
    setSharedMosaicEffect(effect);
}

void AnnotationEditorModel::updateColor(const AnnotationColor& color)
{
    applyToSelection(
        [color](AnnotationCanvasControlling& canvas) { return canvas.updateSelectedAnnotationColor(color); });
    setGlobalColor(color);
}

// Takes over the selection's colour as the global one, but only when the selection has exactly one
// to give; an unsupported, mixed or absent colour leaves the global colour alone. The selection
// itself is not edited.
void AnnotationEditorModel::syncColorFromSelectionIfNeeded()
{
    if (!m_selectionState)
        return;
    const AnnotationSelectionState& selection = *m_selectionState;
    if (!selection.supportsColor || selection.showsMixedColor || !selection.color)
        return;
    // A matching colour is not set again, which spares a needless call to the setter.
    if (!AnnotationStyle::colorsMatch(*selection.color, m_globalColor))
        setGlobalColor(*selection.color);
}
