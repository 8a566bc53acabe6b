/*
 * Holds the state the editing classes share and pairs changes to it with the notifications they
 * call for. Interactions drive the geometry baseline: it is captured when an interaction that
 * changes shapes begins and cleared when one that changes none takes over. Selection changes end
 * the run of typed digits. Adding and removing shapes go through the document first, then prune
 * the selection, then report the history.
 */
#include "Annotation/Interaction/AnnotationEditingContext.h"

#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"

QSet<QUuid> annotationIDs(const AnnotationList& annotations)
{
    QSet<QUuid> ids;
    for (const AnnotationPtr& annotation : annotations)
        ids.insert(annotation->id());
    return ids;
}

void AnnotationEditingContext::setInteraction(const AnnotationInteraction& interaction)
{
    m_interaction = interaction;
    const QList<QUuid> ids = m_interaction.mutatedIDs();
    // An interaction that changes no shape drops the baseline, so whoever needs it for an undo
    // step must use it before setting such an interaction.
    if (ids.isEmpty()) {
        document.geometryBaseline.clear();
        return;
    }
    // A baseline already taken is kept when one changing interaction replaces another, as when a
    // drag switches between originals and copies. Capturing again would record half-moved shapes
    // as the starting state.
    if (!document.geometryBaseline.isEmpty())
        return;
    Baseline baseline;
    for (const QUuid& id : ids) {
        // An id with no shape in the document is left out of the baseline.
        if (const AnnotationPtr annotation = AnnotationInteractionResolver::annotationWithID(id, document.annotations))
            baseline.append({annotation, AnnotationStateCapture::capture(*annotation)});
    }
    document.geometryBaseline = baseline;
}

void AnnotationEditingContext::setSelection(const QSet<QUuid>& ids)
{
    // Setting the same ids again keeps the run, so a second digit can still extend the number.
    if (ids != document.selectedIDs)
        numberEditBuffer.reset();
    document.selectedIDs = ids;
}

void AnnotationEditingContext::pruneSelectionNotifying()
{
    if (document.pruneSelection()) {
        numberEditBuffer.reset();
        notifySelectionChanged();
    }
}

void AnnotationEditingContext::removeAnnotationsRecordingUndo(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    document.remove(ids);
    // Pruning comes after the removal, because only then are the removed ids without a shape.
    pruneSelectionNotifying();
    notifyHistoryChanged();
}

void AnnotationEditingContext::appendAnnotationRecordingUndo(const AnnotationPtr& annotation)
{
    document.add({annotation});
    pruneSelectionNotifying();
    notifyHistoryChanged();
}

void AnnotationEditingContext::refreshCursor()
{
    if (effects)
        effects->refreshCursor();
}

void AnnotationEditingContext::redrawAll()
{
    if (effects)
        effects->redrawAll();
}

void AnnotationEditingContext::notifySelectionChanged()
{
    if (effects)
        effects->selectionChanged(document.selectedAnnotations());
}

void AnnotationEditingContext::notifyHistoryChanged()
{
    if (effects)
        effects->historyChanged(document.editLog.canUndo(), document.editLog.canRedo(), document.annotations);
}

void AnnotationEditingContext::refreshSelectionState()
{
    notifySelectionChanged();
    redrawAll();
    refreshCursor();
}

// The caller must copy both old values before its edit; they are compared here with what the
// document holds now. Crop and background are checked separately, so one edit can send both
// notifications or neither.
void AnnotationEditingContext::notifyFrameChangesIfNeeded(const std::optional<QRectF>& cropBefore,
                                                          const std::optional<AnnotationBackgroundStyle>& backgroundBefore)
{
    if (!effects)
        return;
    if (document.cropRect != cropBefore)
        effects->displayRectMayHaveChanged();
    if (document.background != backgroundBefore)
        effects->backgroundDidChange(document.background);
}
