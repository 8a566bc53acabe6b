/*
 * Changes one style property on the selected shapes. Each setter picks the shapes it applies to
 * and fills a single style channel, leaving the others empty; `restyle` then captures the shapes,
 * applies the channels, records the difference and refreshes the canvas. The result says whether
 * there were shapes to restyle, not whether their look changed.
 */
#include "Annotation/Interaction/AnnotationRestyling.h"

#include "Annotation/Shapes/Annotation.h"

bool AnnotationRestyling::setColor(const AnnotationColor& color)
{
    return restyle(m_context.document.selectedAnnotations(), {color, std::nullopt, std::nullopt}, false);
}

bool AnnotationRestyling::setMosaicEffect(AnnotationMosaicEffect effect)
{
    AnnotationList targets;
    for (const AnnotationPtr& annotation : m_context.document.selectedAnnotations()) {
        if (annotation->styleChannels().mosaicEffect)
            targets.append(annotation);
    }
    return restyle(targets, {std::nullopt, effect, std::nullopt}, false);
}

bool AnnotationRestyling::setParameter(double value, AnnotationMetricKind kind)
{
    AnnotationList targets;
    for (const AnnotationPtr& annotation : m_context.document.selectedAnnotations()) {
        // A tool without a metric has an empty kind here, which never equals the requested one, so
        // its shapes are skipped as well.
        if (annotation->toolType().styleProfile().metricKind != std::optional<AnnotationMetricKind>(kind))
            continue;
        if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(annotation.get()); fillable && fillable->filled())
            continue;
        targets.append(annotation);
    }
    // Passes true so that a run of values, as from a dragged slider, can merge in the log; colour
    // and effect choices stay separate steps.
    return restyle(targets, {std::nullopt, std::nullopt, value}, true);
}

bool AnnotationRestyling::restyle(const AnnotationList& targets, const AnnotationStyleChannels& channels, bool coalescing)
{
    if (targets.isEmpty())
        return false;
    AnnotationEditingContext::Baseline before;
    // All shapes are captured before the first is restyled, giving the diff their old state.
    for (const AnnotationPtr& annotation : targets)
        before.append({annotation, AnnotationStateCapture::capture(*annotation)});
    for (const AnnotationPtr& annotation : targets)
        annotation->applyStyleChannels(channels);
    const QList<AnnotationModification> changes = AnnotationDocument::diff(before);
    AnnotationEditLog& log = m_context.document.editLog;
    if (coalescing)
        log.recordModify(changes, true);
    else if (!changes.isEmpty())
        log.record(AnnotationEdit::Modify{changes});
    m_context.notifyHistoryChanged();
    m_context.refreshSelectionState();
    return true;
}
