#pragma once

#include "Annotation/Editing/AnnotationEdit.h"

#include <QList>
#include <QSet>
#include <QUuid>

// The undo and redo history of one annotation document. Nothing here fails: undo or redo with an empty stack
// returns false and changes nothing. No size limit; edits live as long as the document.
class AnnotationEditLog
{
public:
    // The last element is the next to undo / redo.
    const QList<AnnotationEdit>& undoStack() const { return m_undoStack; }
    const QList<AnnotationEdit>& redoStack() const { return m_redoStack; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

    // Appends the edit and empties the redo stack.
    void record(AnnotationEdit edit);
    // Records a modify edit. With `coalescing`, an empty redo stack and a modify edit on top that changed exactly
    // the same set of shape objects, merges into it (each shape keeps its earliest `before`), so a continuous
    // adjustment undoes in one step. An empty list records nothing.
    void recordModify(const QList<AnnotationModification>& changes, bool coalescing);
    // Records a background change; coalescing changes merge into a background edit on top, and a run that returns
    // to where it began removes that edit.
    void recordBackground(const std::optional<AnnotationBackgroundStyle>& from,
                          const std::optional<AnnotationBackgroundStyle>& to, bool coalescing);

    // Reverse the top edit on the document's values and move its inverse to the other stack.
    bool undo(AnnotationList& annotations, std::optional<QRectF>& cropRect, std::optional<AnnotationBackgroundStyle>& background);
    bool redo(AnnotationList& annotations, std::optional<QRectF>& cropRect, std::optional<AnnotationBackgroundStyle>& background);

    // Removes the shapes whose ids are in the set, keeping the others in order; returns them with the indices they
    // had before the removal, in list order.
    static QList<AnnotationEntry> removeEntries(const QSet<QUuid>& ids, AnnotationList& annotations);
    // Puts the list in the order of `order`, which must name every shape exactly once; otherwise returns false and
    // leaves the list untouched.
    static bool reorder(AnnotationList& annotations, const QList<QUuid>& order);

private:
    static AnnotationEdit reverse(const AnnotationEdit& edit, AnnotationList& annotations, std::optional<QRectF>& cropRect,
                                  std::optional<AnnotationBackgroundStyle>& background);

    QList<AnnotationEdit> m_undoStack;
    QList<AnnotationEdit> m_redoStack;
};
