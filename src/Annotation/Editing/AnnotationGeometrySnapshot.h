#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <variant>

// The geometry of one shape as a value, one case per kind of geometry. Snapshots copy the values (the freehand
// point list is implicitly shared, copy on write) and hold no reference to the shape.
class AnnotationGeometrySnapshot
{
public:
    // Arrow and line: both end points.
    struct Segment
    {
        QPointF start;
        QPointF end;
        bool operator==(const Segment&) const = default;
    };
    // Rect-backed shapes: the stored rect, compared as areas (normalised).
    struct RectShape
    {
        QRectF rect;
        bool operator==(const RectShape& other) const { return rect.normalized() == other.rect.normalized(); }
    };
    // Numbered marker: its centre.
    struct Number
    {
        QPointF center;
        bool operator==(const Number&) const = default;
    };
    // Text box: its lower-left position and optional fixed width.
    struct Text
    {
        QPointF position;
        std::optional<double> width;
        bool operator==(const Text&) const = default;
    };
    // Freehand stroke: its points in drawing order.
    struct Freehand
    {
        QList<QPointF> points;
        bool operator==(const Freehand&) const = default;
    };

    using Value = std::variant<Segment, RectShape, Number, Text, Freehand>;

    // From any case's payload.
    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&>>>
    AnnotationGeometrySnapshot(Case&& value) : m_value(std::forward<Case>(value))
    {
    }

    static AnnotationGeometrySnapshot segment(QPointF start, QPointF end) { return Segment{start, end}; }
    static AnnotationGeometrySnapshot rect(const QRectF& rect) { return RectShape{rect}; }
    static AnnotationGeometrySnapshot number(QPointF center) { return Number{center}; }
    static AnnotationGeometrySnapshot text(QPointF position, std::optional<double> width) { return Text{position, width}; }
    static AnnotationGeometrySnapshot freehand(QList<QPointF> points) { return Freehand{std::move(points)}; }

    const Value& value() const { return m_value; }
    // The payload when the snapshot is of that case, else null.
    template <typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&m_value);
    }

    // Snapshots of different cases are never equal.
    bool operator==(const AnnotationGeometrySnapshot& other) const { return m_value == other.m_value; }

private:
    Value m_value;
};

// An annotation's id with its geometry, taken when a move starts.
struct AnnotationMoveSnapshot
{
    QUuid id;
    AnnotationGeometrySnapshot snapshot;

    bool operator==(const AnnotationMoveSnapshot&) const = default;
};

// Which end of a two-point shape a handle or drag refers to.
enum class AnnotationEndpoint { start, end };
