#pragma once

#include "Annotation/Editing/AnnotationGeometrySnapshot.h"
#include "Annotation/Editing/AnnotationHandles.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <variant>

// What the pointer is doing to the document between a press and its release. Every case records where it
// began, so each drag step is applied from the starting state rather than incrementally.
class AnnotationInteraction
{
public:
    // Dragging one or more shapes, each from the geometry it had when the move began.
    struct Moving
    {
        QPointF initialPoint;
        QList<AnnotationMoveSnapshot> snapshots;
        bool operator==(const Moving&) const = default;
    };
    // A corner or side of a rect-backed shape, or a side of a text box.
    struct ResizingRect
    {
        QUuid id;
        AnnotationResizeHandle handle;
        QPointF initialPoint;
        QRectF initialRect;
        bool operator==(const ResizingRect&) const = default;
    };
    // A corner of a text box: scales its font.
    struct ScalingText
    {
        QUuid id;
        AnnotationResizeHandle handle;
        QPointF initialPoint;
        QRectF initialBounds;
        double initialFontSize = 0;
        std::optional<double> initialWidth;
        bool operator==(const ScalingText&) const = default;
    };
    // One end of an arrow or line.
    struct ResizingArrow
    {
        QUuid id;
        AnnotationEndpoint endpoint;
        QPointF initialPoint;
        QPointF start;
        QPointF end;
        bool operator==(const ResizingArrow&) const = default;
    };
    // Rubber-band selection; `additive` keeps `originalSelection`.
    struct Marquee
    {
        QPointF startPoint;
        QPointF currentPoint;
        bool additive = false;
        QSet<QUuid> originalSelection;
        bool operator==(const Marquee&) const = default;
    };
    struct None
    {
        bool operator==(const None&) const = default;
    };

    using Value = std::variant<Moving, ResizingRect, ScalingText, ResizingArrow, Marquee, None>;

    AnnotationInteraction() : m_value(None{}) {}
    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&>>>
    AnnotationInteraction(Case&& value) : m_value(std::forward<Case>(value))
    {
    }

    const Value& value() const { return m_value; }
    template <typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&m_value);
    }
    bool isNone() const { return std::holds_alternative<None>(m_value); }

    // The shapes this interaction changes: the moved ones in order, the one resized, or none.
    QList<QUuid> mutatedIDs() const;

    bool operator==(const AnnotationInteraction& other) const { return m_value == other.m_value; }

private:
    Value m_value;
};
