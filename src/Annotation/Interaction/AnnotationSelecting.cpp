/*
 * Turns presses and selection commands into a new set of selected ids and, for presses, the
 * interaction that later drags advance. The resolver decides what a press means; this code only
 * applies the answer to the shared editing context. Selection is settled and announced before the
 * interaction starts, so the repaint in start() already shows the new selection.
 */
#include "Annotation/Interaction/AnnotationSelecting.h"

#include "Annotation/Tools/AnnotationInteractionResolver.h"

namespace Resolver = AnnotationInteractionResolver;

void AnnotationSelecting::pressWithMoveTool(const QPointF& point, bool shiftDown)
{
    const AnnotationDocument& document = m_context.document;
    const Resolver::MouseDownOutcome outcome =
        Resolver::moveToolMouseDown(point, shiftDown, document.annotations, document.selectedIDs);
    switch (outcome.selectionChange.type) {
    case Resolver::SelectionChange::Type::replace:
        replace(outcome.selectionChange.ids);
        break;
    case Resolver::SelectionChange::Type::toggle:
        // A toggle outcome must carry an id: the first one is dereferenced without a check.
        toggle(*outcome.selectionChange.ids.cbegin());
        break;
    case Resolver::SelectionChange::Type::unchanged:
        break;
    }
    start(outcome.interaction);
}

bool AnnotationSelecting::pressOnShape(const QPointF& point)
{
    const AnnotationDocument& document = m_context.document;
    // The selected shape is asked before the general hit test, so its handles win even where
    // another shape lies over them.
    if (const AnnotationPtr single = Resolver::singleSelectedAnnotation(document.annotations, document.selectedIDs)) {
        if (const std::optional<AnnotationInteraction> started = Resolver::interaction(*single, point)) {
            start(*started);
            return true;
        }
    }
    if (const AnnotationPtr hit = Resolver::hitAnnotation(document.annotations, point)) {
        replace({hit->id()});
        // Only the hit shape is listed, with its geometry at press time, because replace() has
        // just dropped any other selection.
        start(AnnotationInteraction::Moving{point, {{hit->id(), hit->geometrySnapshot()}}});
        return true;
    }
    return false;
}

void AnnotationSelecting::select(const QSet<QUuid>& ids)
{
    // An empty overlap still goes through replace() and so clears the selection.
    replace(annotationIDs(m_context.document.annotations).intersect(ids));
}

bool AnnotationSelecting::clear()
{
    if (m_context.document.selectedIDs.isEmpty())
        return false;
    replace({});
    return true;
}

void AnnotationSelecting::toggle(const QUuid& id)
{
    QSet<QUuid>& selected = m_context.document.selectedIDs;
    // remove() returns true when the id was present, so only an absent id is inserted. The set is
    // edited in place without setSelection(), hence the explicit reset of the number buffer.
    if (!selected.remove(id))
        selected.insert(id);
    m_context.numberEditBuffer.reset();
    m_context.notifySelectionChanged();
}

void AnnotationSelecting::replace(const QSet<QUuid>& ids)
{
    m_context.setSelection(ids);
    m_context.notifySelectionChanged();
}

void AnnotationSelecting::start(const AnnotationInteraction& interaction)
{
    m_context.setInteraction(interaction);
    m_context.refreshCursor();
    m_context.redrawAll();
}
