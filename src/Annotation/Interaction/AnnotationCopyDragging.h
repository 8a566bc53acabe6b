#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Copy by dragging: while shapes are moved with the copy modifier held and the pointer has gone far enough from
// the press, the moved shapes are copies and the originals stay put; letting go of the modifier mid-drag puts the
// originals back under the pointer and drops the copies.
class AnnotationCopyDragging
{
public:
    // The pointer must be farther than this from the press before a drag copies.
    static constexpr double startDistance = 3.0;

    explicit AnnotationCopyDragging(AnnotationEditingContext& context) : m_context(context) {}

    bool isCopying() const { return m_copy.has_value(); }
    // A new press: the distance counts afresh.
    void reset() { m_farEnough = false; }
    // The pointer of a moving drag is at `point`: starts or drops the copies as the modifier and distance say.
    void follow(const QPointF& point, bool copyModifierDown);
    // The drag was interrupted: the originals go back where they were.
    void cancel();
    // The drag ended: the copies stay, as one undo step.
    void finish();

private:
    struct Copy
    {
        QList<AnnotationMoveSnapshot> originalSnapshots;
        AnnotationList copies;
    };
    void begin(const QPointF& initialPoint, const QList<AnnotationMoveSnapshot>& originals, const QPointF& point);
    void revert(const QPointF& initialPoint, const QPointF& point);

    AnnotationEditingContext& m_context;
    std::optional<Copy> m_copy;
    bool m_farEnough = false;
};
