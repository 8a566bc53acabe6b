/*
 * Keeps the two history stacks and performs the inverse of an edit on the caller's shape list,
 * crop and background. Recording stores a change without applying it, so the caller changes its
 * own values itself. Undo and redo each pop one edit, hand it to reverse() and push the edit that
 * comes back on the other stack; since that result is the opposite edit, one function serves both
 * directions. Edits are replayed on the list as it stands at that moment, so list changes that go
 * unrecorded can shift the positions shapes return to.
 */
#include "Annotation/Editing/AnnotationEditLog.h"

#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <QHash>

#include <algorithm>

namespace {

// Gathers object pointers rather than ids, and as a set, so two edits that list the same shapes in
// a different order still compare equal.
QSet<const Annotation*> objectsOf(const QList<AnnotationModification>& changes)
{
    QSet<const Annotation*> objects;
    for (const AnnotationModification& change : changes)
        objects.insert(change.annotation.get());
    return objects;
}

// Restores a captured state: geometry (zero delta), visibility, each style channel on its own, text, number.
void apply(const AnnotationStateCapture& state, Annotation& annotation)
{
    annotation.applyGeometry(state.geometry, QPointF());
    annotation.setHidden(state.isHidden);
    if (state.color)
        annotation.applyStyleChannels({state.color, std::nullopt, std::nullopt});
    if (state.mosaicEffect)
        annotation.applyStyleChannels({std::nullopt, state.mosaicEffect, std::nullopt});
    if (state.metricValue)
        annotation.applyStyleChannels({std::nullopt, std::nullopt, state.metricValue});
    // Text and number are written only when the capture holds one and the shape is of the matching
    // class; otherwise the shape keeps what it has.
    if (state.text) {
        if (auto* text = dynamic_cast<TextAnnotation*>(&annotation))
            text->setText(*state.text);
    }
    if (state.markerNumber) {
        if (auto* number = dynamic_cast<NumberAnnotation*>(&annotation))
            number->setNumber(*state.markerNumber);
    }
}

}  // namespace

void AnnotationEditLog::record(AnnotationEdit edit)
{
    m_undoStack.append(std::move(edit));
    m_redoStack.clear();
}

void AnnotationEditLog::recordModify(const QList<AnnotationModification>& changes, bool coalescing)
{
    if (changes.isEmpty())
        return;
    // After an undo the redo stack is not empty and merging is refused: the change then goes
    // through record(), which drops the undone edits that no longer fit.
    if (coalescing && m_redoStack.isEmpty() && !m_undoStack.isEmpty()) {
        if (const auto* previous = m_undoStack.last().as<AnnotationEdit::Modify>();
            previous && objectsOf(previous->changes) == objectsOf(changes)) {
            QList<AnnotationModification> merged;
            merged.reserve(changes.size());
            for (const AnnotationModification& change : changes) {
                const auto earlier = std::find_if(previous->changes.cbegin(), previous->changes.cend(),
                                                  [&](const AnnotationModification& p) { return p.annotation == change.annotation; });
                // The oldest `before` is paired with the newest `after`: a metric going from 2 to
                // 3 and then from 3 to 5 is stored as 2 to 5, so one undo returns to 2.
                if (earlier != previous->changes.cend())
                    merged.append({change.annotation, earlier->before, change.after});
                else
                    merged.append(change);
            }
            // The merged list has to be complete by now, because this assignment replaces the edit
            // that `previous` points into.
            m_undoStack.last() = AnnotationEdit::Modify{merged};
            return;
        }
    }
    record(AnnotationEdit::Modify{changes});
}

void AnnotationEditLog::recordBackground(const std::optional<AnnotationBackgroundStyle>& from,
                                         const std::optional<AnnotationBackgroundStyle>& to, bool coalescing)
{
    if (from == to)
        return;
    if (coalescing && m_redoStack.isEmpty() && !m_undoStack.isEmpty()) {
        if (const auto* previous = m_undoStack.last().as<AnnotationEdit::Background>()) {
            // Taken as a copy, since both branches below replace or remove the edit that
            // `previous` points into. With A to B on top, a coalescing change from B to C leaves A
            // to C.
            const std::optional<AnnotationBackgroundStyle> firstFrom = previous->from;
            if (firstFrom == to)
                m_undoStack.removeLast();  // the run came back to where it began
            else
                m_undoStack.last() = AnnotationEdit::Background{firstFrom, to};
            return;
        }
    }
    record(AnnotationEdit::Background{from, to});
}

bool AnnotationEditLog::undo(AnnotationList& annotations, std::optional<QRectF>& cropRect,
                             std::optional<AnnotationBackgroundStyle>& background)
{
    if (m_undoStack.isEmpty())
        return false;
    const AnnotationEdit edit = m_undoStack.takeLast();
    m_redoStack.append(reverse(edit, annotations, cropRect, background));
    return true;
}

bool AnnotationEditLog::redo(AnnotationList& annotations, std::optional<QRectF>& cropRect,
                             std::optional<AnnotationBackgroundStyle>& background)
{
    if (m_redoStack.isEmpty())
        return false;
    // What lies on this stack is already an inverse: undoing an add left a remove edit here, and
    // reversing that one inserts the shapes again.
    const AnnotationEdit edit = m_redoStack.takeLast();
    m_undoStack.append(reverse(edit, annotations, cropRect, background));
    return true;
}

QList<AnnotationEntry> AnnotationEditLog::removeEntries(const QSet<QUuid>& ids, AnnotationList& annotations)
{
    QList<AnnotationEntry> entries;
    if (ids.isEmpty())
        return entries;
    AnnotationList kept;
    kept.reserve(annotations.size());
    // Indices count positions in the list before anything is taken out: removing B and D from A,
    // B, C, D records 1 and 3, which reverse() needs to put them back.
    for (qsizetype index = 0; index < annotations.size(); ++index) {
        if (ids.contains(annotations[index]->id()))
            entries.append({annotations[index], index});
        else
            kept.append(annotations[index]);
    }
    if (!entries.isEmpty())
        annotations = std::move(kept);
    return entries;
}

bool AnnotationEditLog::reorder(AnnotationList& annotations, const QList<QUuid>& order)
{
    if (order.size() != annotations.size())
        return false;
    // A matching size alone would let a repeated id hide a missing one: for shapes A, B, C the
    // order A, A, B has the right length and is refused here.
    if (QSet<QUuid>(order.cbegin(), order.cend()).size() != order.size())
        return false;
    QHash<QUuid, AnnotationPtr> byId;
    for (const AnnotationPtr& annotation : annotations)
        byId.insert(annotation->id(), annotation);
    AnnotationList reordered;
    reordered.reserve(order.size());
    for (const QUuid& id : order) {
        if (const auto found = byId.constFind(id); found != byId.cend())
            reordered.append(found.value());
    }
    // Ids that name no shape were skipped in the loop, so a short result reveals them while the
    // caller's list is still untouched.
    if (reordered.size() < annotations.size())
        return false;
    annotations = std::move(reordered);
    return true;
}

AnnotationEdit AnnotationEditLog::reverse(const AnnotationEdit& edit, AnnotationList& annotations,
                                          std::optional<QRectF>& cropRect, std::optional<AnnotationBackgroundStyle>& background)
{
    if (const auto* add = edit.as<AnnotationEdit::Add>()) {
        // The shapes are looked up by id, not by recorded index, so they are found wherever they
        // stand now, and the remove edit stores their present indices.
        QSet<QUuid> ids;
        for (const AnnotationEntry& entry : add->entries)
            ids.insert(entry.annotation->id());
        return AnnotationEdit::Remove{removeEntries(ids, annotations)};
    }
    if (const auto* remove = edit.as<AnnotationEdit::Remove>()) {
        // Re-inserted from the lowest old index up, every shape returns to its old position.
        QList<AnnotationEntry> sorted = remove->entries;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const AnnotationEntry& a, const AnnotationEntry& b) { return a.index < b.index; });
        QList<AnnotationEntry> inserted;
        inserted.reserve(sorted.size());
        for (const AnnotationEntry& entry : sorted) {
            // The clamp covers a list that has become shorter: an entry with index 5 goes into a
            // list of three at 3, and the add edit records that 3.
            const qsizetype index = std::clamp<qsizetype>(entry.index, 0, annotations.size());
            annotations.insert(index, entry.annotation);
            inserted.append({entry.annotation, index});
        }
        return AnnotationEdit::Add{inserted};
    }
    if (const auto* modify = edit.as<AnnotationEdit::Modify>()) {
        QList<AnnotationModification> swapped;
        swapped.reserve(modify->changes.size());
        for (const AnnotationModification& change : modify->changes) {
            // Writes the old state into the shape object itself, then stores the two states
            // swapped, so that reversing the returned edit applies `after` again.
            apply(change.before, *change.annotation);
            swapped.append({change.annotation, change.after, change.before});
        }
        return AnnotationEdit::Modify{swapped};
    }
    if (const auto* reorderEdit = edit.as<AnnotationEdit::Reorder>()) {
        reorder(annotations, reorderEdit->from);  // a list that no longer matches stays as it is
        // Returned even when the order was refused, so the edit still moves to the other stack.
        return AnnotationEdit::Reorder{reorderEdit->to, reorderEdit->from};
    }
    if (const auto* crop = edit.as<AnnotationEdit::Crop>()) {
        cropRect = crop->from;
        return AnnotationEdit::Crop{crop->to, crop->from};
    }
    // The other five cases have returned above, so this std::get finds its alternative.
    const auto& backgroundEdit = std::get<AnnotationEdit::Background>(edit.value());
    background = backgroundEdit.from;
    return AnnotationEdit::Background{backgroundEdit.to, backgroundEdit.from};
}
