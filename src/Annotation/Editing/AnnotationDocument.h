#pragma once

#include "Annotation/Editing/AnnotationEditLog.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>

// The editable content of one annotation session: shapes in z-order (first at the bottom), the selection, the
// crop, the background frame and the undo history, plus the records of a move or option-drag in progress.
//
// A plain value with one owner (the canvas), used on the GUI thread. Every undoable change goes through an
// operation that changes the content and records the matching edit in one step; operations that find nothing to
// change record nothing and leave both stacks alone. Undo and redo are the edit log's, applied to `annotations`,
// `cropRect` and `background`. Shape ids are unique in the list; the document relies on it and does not check.
struct AnnotationDocument
{
    AnnotationList annotations;
    // May hold ids of shapes that are gone until pruneSelection() runs; the owner writes it directly.
    QSet<QUuid> selectedIDs;
    std::optional<QRectF> cropRect;
    std::optional<AnnotationBackgroundStyle> background;
    AnnotationEditLog editLog;
    // The states, taken when a move, resize or scale began, of the shapes it changes; written by the owner.
    QList<std::pair<AnnotationPtr, AnnotationStateCapture>> geometryBaseline;
    // Copies inserted by an option-drag that has not ended; written by the owner.
    AnnotationList pendingDuplicates;

    // The selected shapes, in z-order.
    AnnotationList selectedAnnotations() const;
    // Drops selected ids that name no shape; returns whether the selection changed.
    bool pruneSelection();

    // Appends on top and records an add edit.
    void add(const AnnotationList& newAnnotations);
    // Removes the shapes with these ids and records a remove edit. The selection is not pruned here.
    void remove(const QSet<QUuid>& ids);
    // Hides or shows the shapes with these ids that are not already so, as one modify edit.
    void setHidden(bool hidden, const QSet<QUuid>& ids);
    // Applies a complete new z-order (every id exactly once) and records it.
    void reorder(const QList<QUuid>& order);
    void setCropRect(const std::optional<QRectF>& rect);
    // `coalescing` for the later changes of one continuous adjustment, which then undoes in one step.
    void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing);

    // Turns the baseline into one modify edit (none when nothing changed) and empties it.
    void commitGeometryEditIfNeeded();
    // Takes the pending copies out of the list again, unrecorded.
    void cancelDuplicateDrag();
    // Records the pending copies still in the list as one add edit at their current places.
    void commitDuplicateDragIfNeeded();

    bool undo() { return editLog.undo(annotations, cropRect, background); }
    bool redo() { return editLog.redo(annotations, cropRect, background); }

    // The modifications of the shapes whose state now differs from the capture paired with them, in order.
    static QList<AnnotationModification> diff(const QList<std::pair<AnnotationPtr, AnnotationStateCapture>>& states);
};
