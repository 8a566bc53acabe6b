/*
 * Advances the interaction in the editing context on each pointer move and closes it on release.
 * Each step lets the copy logic act first, then has the resolver apply the pointer to the shapes,
 * and repaints the union of the old and new areas. The release reads the finished interaction
 * before resetting it, so the order inside end() matters.
 */
#include "Annotation/Interaction/AnnotationShapeDragging.h"

#include "Annotation/Interaction/AnnotationCopyDragging.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"

namespace Resolver = AnnotationInteractionResolver;

namespace {

// Ids that no longer name a shape are skipped, so the result may be shorter than the id list.
QList<AnnotationStyleChannels> styleChannelsOf(const QList<QUuid>& ids, const AnnotationList& annotations)
{
    QList<AnnotationStyleChannels> channels;
    for (const QUuid& id : ids) {
        if (const AnnotationPtr annotation = Resolver::annotationWithID(id, annotations))
            channels.append(annotation->styleChannels());
    }
    return channels;
}

}  // namespace

void AnnotationShapeDragging::drag(const QPointF& point, bool copyModifierDown)
{
    // The copy state is settled first, so the bounds and styles below are read from the
    // interaction as it leaves it.
    m_copying.follow(point, copyModifierDown);
    const AnnotationList& annotations = m_context.document.annotations;
    // Must be measured before apply() changes the interaction. A shape moved from x 0–10 to 30–40
    // then repaints 0–40 plus padding, which also erases its old place.
    const std::optional<QRectF> before = Resolver::dirtyBounds(m_context.interaction(), annotations, dirtyPadding);
    const QList<AnnotationStyleChannels> stylesBefore = styleChannelsOf(m_context.interaction().mutatedIDs(), annotations);
    m_context.setInteraction(Resolver::apply(m_context.interaction(), point, annotations));
    // A resize can change a style the sidebar shows (a text's size follows its box).
    if (styleChannelsOf(m_context.interaction().mutatedIDs(), annotations) != stylesBefore)
        m_context.notifySelectionChanged();
    AnnotationInteractionEffects* effects = m_context.effects;
    if (!effects)
        return;
    effects->updatePointerCursor(point);
    const std::optional<QRectF> after = Resolver::dirtyBounds(m_context.interaction(), annotations, dirtyPadding);
    // With either area unknown, a partial repaint could leave stale pixels, so the whole canvas is
    // redrawn.
    if (before && after)
        effects->redrawRect(before->united(*after));
    else
        effects->redrawAll();
}

void AnnotationShapeDragging::end(const QPointF& point, bool copyModifierDown)
{
    m_copying.follow(point, copyModifierDown);
    AnnotationDocument& document = m_context.document;
    // A marquee selects what it ended around.
    if (const std::optional<QSet<QUuid>> selection =
            Resolver::selectionAfterEnding(m_context.interaction(), document.annotations)) {
        m_context.setSelection(*selection);
        m_context.notifySelectionChanged();
    }
    // The geometry edit is committed and the copy finished before the history notice, so listeners
    // see the completed state. The interaction is reset only afterwards.
    document.commitGeometryEditIfNeeded();
    m_copying.finish();
    m_context.notifyHistoryChanged();
    m_context.setInteraction(AnnotationInteraction());
    m_context.refreshCursor();
    m_context.redrawAll();
}
