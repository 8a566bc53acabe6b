#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

class AnnotationCopyDragging;

// Moving, resizing and marquee selection: a drag that started on a shape, one of its handles or empty canvas with
// the move tool changes the shapes (or the marquee) as the pointer goes, repainting only what it touched, and
// records one undo step when it ends. A move may become a copy on the way (AnnotationCopyDragging).
class AnnotationShapeDragging
{
public:
    // Around the changed area, for the shapes' selection outline and handles.
    static constexpr double dirtyPadding = 6;

    AnnotationShapeDragging(AnnotationEditingContext& context, AnnotationCopyDragging& copying)
        : m_context(context), m_copying(copying)
    {
    }

    void drag(const QPointF& point, bool copyModifierDown);
    void end(const QPointF& point, bool copyModifierDown);

private:
    AnnotationEditingContext& m_context;
    AnnotationCopyDragging& m_copying;
};
