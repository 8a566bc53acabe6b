/*
 * Edits the document's shapes, crop and frame and records each lasting change in editLog. Calls
 * that change nothing leave no entry. Drags work in two stages: geometryBaseline or
 * pendingDuplicates holds the unfinished state, and a commit method turns it into one entry at the
 * end. Selection changes are not recorded.
 */
#include "Annotation/Editing/AnnotationDocument.h"

// Walks the shapes, not the ID set, so the result follows document order whatever the set's order.
AnnotationList AnnotationDocument::selectedAnnotations() const
{
    AnnotationList selected;
    for (const AnnotationPtr& annotation : annotations) {
        if (selectedIDs.contains(annotation->id()))
            selected.append(annotation);
    }
    return selected;
}

bool AnnotationDocument::pruneSelection()
{
    if (selectedIDs.isEmpty())
        return false;
    QSet<QUuid> existing;
    for (const AnnotationPtr& annotation : annotations)
        existing.insert(annotation->id());
    // intersect() changes the set it is called on, so it works on a copy; the original is still
    // needed for the comparison.
    const QSet<QUuid> kept = QSet<QUuid>(selectedIDs).intersect(existing);
    if (kept == selectedIDs)
        return false;
    selectedIDs = kept;
    return true;
}

void AnnotationDocument::add(const AnnotationList& newAnnotations)
{
    if (newAnnotations.isEmpty())
        return;
    QList<AnnotationEntry> entries;
    entries.reserve(newAnnotations.size());
    for (const AnnotationPtr& annotation : newAnnotations) {
        // The size before appending is the shape's final index: with three shapes present, two new
        // ones are recorded at 3 and 4.
        entries.append({annotation, annotations.size()});
        annotations.append(annotation);
    }
    editLog.record(AnnotationEdit::Add{entries});
}

void AnnotationDocument::remove(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    const QList<AnnotationEntry> entries = AnnotationEditLog::removeEntries(ids, annotations);
    // IDs that match no shape produce no entries, and so no record.
    if (!entries.isEmpty())
        editLog.record(AnnotationEdit::Remove{entries});
}

void AnnotationDocument::setHidden(bool hidden, const QSet<QUuid>& ids)
{
    QList<std::pair<AnnotationPtr, AnnotationStateCapture>> states;
    for (const AnnotationPtr& annotation : annotations) {
        // Shapes already in the wanted state are left out. The others are captured before the flag
        // changes, since diff() needs the earlier state.
        if (ids.contains(annotation->id()) && annotation->isHidden() != hidden)
            states.append({annotation, AnnotationStateCapture::capture(*annotation)});
    }
    if (states.isEmpty())
        return;
    for (const auto& [annotation, state] : states)
        annotation->setHidden(hidden);
    const QList<AnnotationModification> changes = diff(states);
    if (!changes.isEmpty())
        editLog.record(AnnotationEdit::Modify{changes});
}

void AnnotationDocument::reorder(const QList<QUuid>& order)
{
    QList<QUuid> current;
    current.reserve(annotations.size());
    for (const AnnotationPtr& annotation : annotations)
        current.append(annotation->id());
    if (order == current)
        return;
    // The old order was collected beforehand because this call changes the list; a refused order
    // is not recorded.
    if (AnnotationEditLog::reorder(annotations, order))
        editLog.record(AnnotationEdit::Reorder{current, order});
}

void AnnotationDocument::setCropRect(const std::optional<QRectF>& rect)
{
    // The same area stored the other way round is no change.
    const auto normalized = [](const std::optional<QRectF>& r) { return r ? std::optional(r->normalized()) : r; };
    if (normalized(rect) == normalized(cropRect))
        return;
    // Recorded before the assignment, while cropRect still holds the old value.
    editLog.record(AnnotationEdit::Crop{cropRect, rect});
    cropRect = rect;
}

void AnnotationDocument::setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing)
{
    // Image fills compare by shared image object, so the same picture loaded again counts as a
    // change.
    if (style == background)
        return;
    editLog.recordBackground(background, style, coalescing);
    background = style;
}

void AnnotationDocument::commitGeometryEditIfNeeded()
{
    if (geometryBaseline.isEmpty())
        return;
    const QList<AnnotationModification> changes = diff(geometryBaseline);
    // Cleared once diff() has read it, so a second call finds nothing to commit.
    geometryBaseline.clear();
    if (!changes.isEmpty())
        editLog.record(AnnotationEdit::Modify{changes});
}

// Takes the copies out without a record, because their addition is logged only by
// commitDuplicateDragIfNeeded().
void AnnotationDocument::cancelDuplicateDrag()
{
    if (pendingDuplicates.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const AnnotationPtr& duplicate : pendingDuplicates)
        ids.insert(duplicate->id());
    annotations.removeIf([&](const AnnotationPtr& annotation) { return ids.contains(annotation->id()); });
    pendingDuplicates.clear();
}

void AnnotationDocument::commitDuplicateDragIfNeeded()
{
    if (pendingDuplicates.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const AnnotationPtr& duplicate : pendingDuplicates)
        ids.insert(duplicate->id());
    pendingDuplicates.clear();
    QList<AnnotationEntry> entries;
    // Positions are read from the list as it is now. Copies no longer in it are skipped, and
    // entries come out in ascending index order.
    for (qsizetype index = 0; index < annotations.size(); ++index) {
        if (ids.contains(annotations[index]->id()))
            entries.append({annotations[index], index});
    }
    if (!entries.isEmpty())
        editLog.record(AnnotationEdit::Add{entries});
}

// Pairs each earlier state with a fresh capture and keeps only those that differ, so a shape
// dragged away and back to its exact start adds nothing.
QList<AnnotationModification> AnnotationDocument::diff(const QList<std::pair<AnnotationPtr, AnnotationStateCapture>>& states)
{
    QList<AnnotationModification> changes;
    for (const auto& [annotation, before] : states) {
        const AnnotationStateCapture after = AnnotationStateCapture::capture(*annotation);
        if (!(after == before))
            changes.append({annotation, before, after});
    }
    return changes;
}
