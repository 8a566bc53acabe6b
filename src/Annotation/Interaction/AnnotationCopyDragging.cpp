/*
 * Switches a move in progress between dragging the originals and dragging copies of them. `follow`
 * compares what the modifier and distance ask for with whether `m_copy` is set, and calls `begin`
 * or `revert` only when the two disagree. Both replace the context's interaction with a new Moving
 * that has the same initial point, so the switch can happen repeatedly within one drag. `finish`
 * keeps the copies, `cancel` goes back to the originals.
 */
#include "Annotation/Interaction/AnnotationCopyDragging.h"

#include "Annotation/Editing/AnnotationDuplication.h"
#include "Annotation/Interaction/AnnotationNumberTyping.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"

#include <QLineF>

namespace Resolver = AnnotationInteractionResolver;

void AnnotationCopyDragging::follow(const QPointF& point, bool copyModifierDown)
{
    const auto* moving = m_context.interaction().as<AnnotationInteraction::Moving>();
    if (!moving)
        return;
    // Once set, the flag holds for the rest of the drag, so coming back near the press does not
    // drop the copies. A distance of exactly 3 is not yet enough.
    if (!m_farEnough && QLineF(moving->initialPoint, point).length() > startDistance)
        m_farEnough = true;
    const bool wanted = m_farEnough && copyModifierDown;
    const QPointF start = moving->initialPoint;
    if (m_copy) {
        if (!wanted)
            revert(start, point);
    } else if (wanted) {
        // `moving` points into the context's interaction, which `begin` replaces, so the point and
        // snapshots are copied out first.
        const QList<AnnotationMoveSnapshot> snapshots = moving->snapshots;
        begin(start, snapshots, point);
    }
}

void AnnotationCopyDragging::cancel()
{
    if (!m_copy)
        return;
    if (const auto* moving = m_context.interaction().as<AnnotationInteraction::Moving>()) {
        const QPointF start = moving->initialPoint;
        // Passing the start as the pointer position too gives a move of zero length, which leaves
        // the originals where they were.
        revert(start, start);
    }
}

void AnnotationCopyDragging::finish()
{
    m_farEnough = false;
    if (!m_copy)
        return;
    // Taken out before the reset destroys them, since the marker announcement below still needs
    // the list.
    const AnnotationList copies = m_copy->copies;
    m_copy.reset();
    m_context.document.commitDuplicateDragIfNeeded();
    AnnotationNumberTyping::announceHighestMarker(m_context, copies);
}

void AnnotationCopyDragging::begin(const QPointF& initialPoint, const QList<AnnotationMoveSnapshot>& originals,
                                   const QPointF& point)
{
    AnnotationDocument& document = m_context.document;
    // The originals go back to where the drag started; the copies move from there.
    Resolver::apply(m_context.interaction(), initialPoint, document.annotations);
    // The sources are collected by walking the document, so the copies are made in document order,
    // whatever the order of the snapshots.
    QSet<QUuid> originalIDs;
    for (const AnnotationMoveSnapshot& snapshot : originals)
        originalIDs.insert(snapshot.id);
    AnnotationList sources;
    for (const AnnotationPtr& annotation : document.annotations) {
        if (originalIDs.contains(annotation->id()))
            sources.append(annotation);
    }
    // A zero offset puts the copies exactly on the originals, which are back at the start by now.
    // The pointer's movement alone then separates them.
    const AnnotationList copies = AnnotationDuplication::copies(sources, document.annotations, QPointF());
    if (copies.isEmpty())
        return;
    if (document.pendingDuplicates.isEmpty()) {
        document.annotations.append(copies);
        document.pendingDuplicates = copies;
    }
    m_copy = Copy{originals, copies};
    m_context.setSelection(annotationIDs(copies));
    m_context.notifySelectionChanged();
    // The snapshots are taken while the copies still sit at the start, so the `apply` below moves
    // them by the whole distance dragged so far.
    m_context.setInteraction(AnnotationInteraction::Moving{initialPoint, AnnotationTransform::moveSnapshots(copies)});
    Resolver::apply(m_context.interaction(), point, document.annotations);
    m_context.redrawAll();
    m_context.refreshCursor();
}

void AnnotationCopyDragging::revert(const QPointF& initialPoint, const QPointF& point)
{
    if (!m_copy)
        return;
    m_context.document.cancelDuplicateDrag();
    // Copied before `m_copy` is reset, as the list lives inside it. These are the snapshots from
    // the original press, so the originals move from their first positions.
    const QList<AnnotationMoveSnapshot> originals = m_copy->originalSnapshots;
    m_copy.reset();
    QSet<QUuid> ids;
    for (const AnnotationMoveSnapshot& snapshot : originals)
        ids.insert(snapshot.id);
    m_context.setSelection(ids);
    m_context.notifySelectionChanged();
    m_context.setInteraction(AnnotationInteraction::Moving{initialPoint, originals});
    Resolver::apply(m_context.interaction(), point, m_context.document.annotations);
    m_context.redrawAll();
    m_context.refreshCursor();
}
