#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Selection by pointer and by command. A press picks the shape a drag then moves or resizes (the interaction it
// starts); the move tool also toggles with shift and starts a marquee on empty canvas.
class AnnotationSelecting
{
public:
    explicit AnnotationSelecting(AnnotationEditingContext& context) : m_context(context) {}

    // A press with the move tool.
    void pressWithMoveTool(const QPointF& point, bool shiftDown);
    // A press with any other tool: on a handle or the grab region of the only selected shape it starts resizing or
    // moving that one; on another shape it selects it and starts moving it. False when it hit none of them.
    bool pressOnShape(const QPointF& point);
    // Selects those of `ids` that name shapes of the document.
    void select(const QSet<QUuid>& ids);
    // False when nothing was selected.
    bool clear();

private:
    void toggle(const QUuid& id);
    void replace(const QSet<QUuid>& ids);
    void start(const AnnotationInteraction& interaction);

    AnnotationEditingContext& m_context;
};
