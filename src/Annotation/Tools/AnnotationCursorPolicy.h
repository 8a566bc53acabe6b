#pragma once

#include "Annotation/Tools/AnnotationInteraction.h"
#include "Annotation/Tools/AnnotationToolType.h"

#include <optional>

// Which pointer the canvas shows: for a point, and where nothing in particular is under it. Pure rules over a
// snapshot of the canvas's state.
namespace AnnotationCursorPolicy {

struct CanvasState
{
    std::optional<AnnotationToolType> toolType;  // none: no tool handler
    AnnotationInteraction interaction;
    AnnotationList annotations;
    QSet<QUuid> selectedIDs;
    bool optionDown = false;
};

struct CursorRect
{
    QRectF rect;
    AnnotationCursorKind cursor;
    bool operator==(const CursorRect& other) const
    {
        return rect.topLeft() == other.rect.topLeft() && rect.size() == other.rect.size() && cursor == other.cursor;
    }
};

// The pointer an interaction implies; `none` gives the idle pointer.
AnnotationCursorKind cursor(const AnnotationInteraction& interaction, const CanvasState& state);
// The pointer over nothing in particular.
AnnotationCursorKind baseIdleCursor(const CanvasState& state);
// The pointer at a point: the interaction's, a handle's, a shape's open hand, the highlighter, or the idle one.
AnnotationCursorKind baseHoverCursor(const QPointF& point, const CanvasState& state);
// With Option held, grabbing hands become the copy pointer.
AnnotationCursorKind applyingOption(AnnotationCursorKind kind, bool optionDown);

// Four bands along the outline of an unfilled shape, or the whole grown rect when the inside is too small.
QList<CursorRect> strokeMoveCursorRects(const QRectF& rect, double lineWidth);

}  // namespace AnnotationCursorPolicy
