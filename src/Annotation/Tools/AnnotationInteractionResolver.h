#pragma once

#include "Annotation/Tools/AnnotationInteraction.h"

#include <optional>

// The stateless rules of pointer editing: what a press starts, how a drag step reshapes the shapes, what a
// marquee selects and what must be repainted. Lists are in z-order (last on top); points are canvas points.
namespace AnnotationInteractionResolver {

// How a press changes the selection.
struct SelectionChange
{
    enum class Type { replace, toggle, unchanged };
    Type type = Type::unchanged;
    QSet<QUuid> ids;  // replace: the new selection; toggle: the one id

    static SelectionChange replace(QSet<QUuid> ids) { return {Type::replace, std::move(ids)}; }
    static SelectionChange toggle(const QUuid& id) { return {Type::toggle, {id}}; }
    static SelectionChange unchanged() { return {}; }
    bool operator==(const SelectionChange&) const = default;
};

struct MouseDownOutcome
{
    SelectionChange selectionChange;
    AnnotationInteraction interaction;
    bool operator==(const MouseDownOutcome&) const = default;
};

// Rect and ellipse: their rect + 8 even when unfilled; other shapes with a filled content rect: it + 8; else the
// shape's own hit test.
bool grabRegionContains(const Annotation& annotation, const QPointF& point);

// A press with the move tool: shift-click toggles; the single selection's handles and body win over shapes above
// it; a multiple selection moves together; else the top shape is selected; empty canvas starts a marquee.
MouseDownOutcome moveToolMouseDown(const QPointF& point, bool shiftDown, const AnnotationList& annotations,
                                   const QSet<QUuid>& selectedIDs);
// What a press on this one shape starts: a handle's resize, a move from its grab region, or nothing.
std::optional<AnnotationInteraction> interaction(const Annotation& annotation, const QPointF& point);
// Reshapes the shapes for the pointer at `point` and returns the interaction to keep.
AnnotationInteraction apply(const AnnotationInteraction& interaction, const QPointF& point,
                            const AnnotationList& annotations);
// The selection a finished marquee makes; none for any other interaction.
std::optional<QSet<QUuid>> selectionAfterEnding(const AnnotationInteraction& interaction,
                                                const AnnotationList& annotations);
// The union of the changed shapes' visual bounds grown by `padding`; none when nothing is changed.
std::optional<QRectF> dirtyBounds(const AnnotationInteraction& interaction, const AnnotationList& annotations,
                                double padding);

// The top visible shape whose own hit test takes the point.
AnnotationPtr hitAnnotation(const AnnotationList& annotations, const QPointF& point);
// The top visible selected shape whose grab region takes the point.
AnnotationPtr selectedAnnotation(const AnnotationList& annotations, const QSet<QUuid>& selectedIDs, const QPointF& point);
// The selected shape when exactly one is selected and it is visible.
AnnotationPtr singleSelectedAnnotation(const AnnotationList& annotations, const QSet<QUuid>& selectedIDs);
AnnotationPtr annotationWithID(const QUuid& id, const AnnotationList& annotations);

}  // namespace AnnotationInteractionResolver
