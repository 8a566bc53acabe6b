#pragma once

#include "Annotation/Shapes/Annotation.h"

#include <QList>

#include <optional>

// The eight resize directions and the point of a rect each one names.
enum class AnnotationResizeHandle { topLeft, topRight, bottomLeft, bottomRight, left, right, top, bottom };

QPointF pointOf(AnnotationResizeHandle handle, const QRectF& rect);

// Which handle: a corner or side of a box, or an end of a segment.
class AnnotationHandleKind
{
public:
    enum class Type { corner, edge, segmentEndpoint };

    static AnnotationHandleKind corner(AnnotationResizeHandle handle) { return {Type::corner, handle, {}}; }
    static AnnotationHandleKind edge(AnnotationResizeHandle handle) { return {Type::edge, handle, {}}; }
    static AnnotationHandleKind segmentEndpoint(AnnotationEndpoint endpoint)
    {
        return {Type::segmentEndpoint, AnnotationResizeHandle::topLeft, endpoint};
    }

    Type type() const { return m_type; }
    // The corner or side; meaningless for segment end points.
    AnnotationResizeHandle resizeHandle() const { return m_handle; }
    AnnotationEndpoint endpoint() const { return m_endpoint; }

    bool operator==(const AnnotationHandleKind& other) const
    {
        if (m_type != other.m_type)
            return false;
        return m_type == Type::segmentEndpoint ? m_endpoint == other.m_endpoint : m_handle == other.m_handle;
    }

private:
    AnnotationHandleKind(Type type, AnnotationResizeHandle handle, AnnotationEndpoint endpoint)
        : m_type(type), m_handle(handle), m_endpoint(endpoint)
    {
    }

    Type m_type;
    AnnotationResizeHandle m_handle;
    AnnotationEndpoint m_endpoint = AnnotationEndpoint::start;
};

// The pointer to show. Handles use only `resize`; the canvas uses the others for its tools and hovering.
class AnnotationCursorKind
{
public:
    enum class Type { resize, arrow, crosshair, iBeam, openHand, closedHand, highlighter, dragCopy };

    AnnotationCursorKind(Type type) : m_type(type) {}
    // The two-headed resize pointer for a direction.
    static AnnotationCursorKind resize(AnnotationResizeHandle handle) { return AnnotationCursorKind(Type::resize, handle); }

    Type type() const { return m_type; }
    // The direction of a resize pointer.
    AnnotationResizeHandle resizeHandle() const { return m_handle; }

    bool operator==(const AnnotationCursorKind& other) const
    {
        return m_type == other.m_type && (m_type != Type::resize || m_handle == other.m_handle);
    }

private:
    AnnotationCursorKind(Type type, AnnotationResizeHandle handle) : m_type(type), m_handle(handle) {}

    Type m_type;
    AnnotationResizeHandle m_handle = AnnotationResizeHandle::topLeft;
};

// One handle of a selected shape: where it reacts, what is drawn, the pointer, and the rect a drag reshapes.
struct AnnotationHandle
{
    AnnotationHandleKind kind;
    QRectF rect;
    // Absent for side handles, which are invisible.
    std::optional<QRectF> visualRect;
    AnnotationCursorKind cursorKind;
    // Absent for segment end points.
    std::optional<QRectF> baseRect;

    bool operator==(const AnnotationHandle& other) const;
};

namespace AnnotationHandles {

// Drawn squares are 8 × 8; a corner reacts in 14 × 14, an end point in 16 × 16; a side in a strip 10 deep that
// stops 7 short of each corner.
inline constexpr double visualSize = 8;
inline constexpr double cornerHitSize = 14;
inline constexpr double endpointHitSize = 16;
inline constexpr double edgeDepth = 10;
inline constexpr double edgeInset = 7;

// The handles of a shape; `outline` is the rect the selection frame is drawn on (default: selectionBounds).
// Segments: both end points. Text: corners and left/right sides on the outline. Rect-backed shapes: corners
// (reacting on the shape's corners, drawn on the outline) then sides. Markers and freehand strokes: none.
QList<AnnotationHandle> handles(const Annotation& annotation, const std::optional<QRectF>& outline = std::nullopt);
// The resize direction of a segment end point `point` seen from the opposite end.
AnnotationResizeHandle resizeHandle(const QPointF& point, const QPointF& opposite);
QList<AnnotationHandle> textHandles(const QRectF& base, const QRectF& outline);
// topLeft, topRight, bottomLeft, bottomRight: reacting on `base`'s corners, drawn on `outline`'s.
QList<AnnotationHandle> cornerHandles(const QRectF& base, const QRectF& outline);
// left and right when the base is taller than 14; top and bottom when it is wider than 14.
QList<AnnotationHandle> edgeHandles(const QRectF& base);

}  // namespace AnnotationHandles
