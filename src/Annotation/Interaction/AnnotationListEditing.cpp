/*
 * Applies list commands to the document and then tells the canvas. Duplicating, hiding and
 * reordering finish through `changed`, while the removing commands use the context's removal,
 * which already reports the history.
 */
#include "Annotation/Interaction/AnnotationListEditing.h"

#include "Annotation/Editing/AnnotationDuplication.h"
#include "Annotation/Interaction/AnnotationNumberTyping.h"

bool AnnotationListEditing::duplicateSelection()
{
    AnnotationDocument& document = m_context.document;
    // The full list goes in along with the selected shapes, and the copies are offset so they do
    // not cover their originals.
    const AnnotationList copies = AnnotationDuplication::copies(document.selectedAnnotations(), document.annotations,
                                                                QPointF(duplicateOffset, duplicateOffset));
    if (copies.isEmpty())
        return false;
    document.add(copies);
    // Selected only after `add`, since `notifySelectionChanged` looks the selected shapes up in
    // the document.
    m_context.setSelection(annotationIDs(copies));
    m_context.notifySelectionChanged();
    AnnotationNumberTyping::announceHighestMarker(m_context, copies);
    changed();
    return true;
}

bool AnnotationListEditing::deleteSelection()
{
    // A copy, because the removal prunes the document's own selection while these ids are still in
    // use.
    const QSet<QUuid> selected = m_context.document.selectedIDs;
    if (selected.isEmpty())
        return false;
    m_context.removeAnnotationsRecordingUndo(selected);
    m_context.setSelection({});
    m_context.notifySelectionChanged();
    m_context.redrawAll();
    m_context.refreshCursor();
    return true;
}

void AnnotationListEditing::setHidden(bool hidden, const QSet<QUuid>& ids)
{
    m_context.document.setHidden(hidden, ids);
    changed();
}

void AnnotationListEditing::reorder(const QList<QUuid>& order)
{
    m_context.document.reorder(order);
    changed();
}

void AnnotationListEditing::remove(const QSet<QUuid>& ids)
{
    // Calling `changed` here would report the history twice. With no ids the removal does nothing,
    // but the canvas is still redrawn.
    m_context.removeAnnotationsRecordingUndo(ids);
    m_context.redrawAll();
    m_context.refreshCursor();
}

void AnnotationListEditing::changed()
{
    m_context.notifyHistoryChanged();
    m_context.redrawAll();
    m_context.refreshCursor();
}
