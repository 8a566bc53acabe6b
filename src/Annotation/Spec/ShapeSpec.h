/*
 * Plain value types for the shapes a spec can hold, joined in one variant so that code handling a
 * shape has to select its alternative. Member initialisers supply the default sizes and the
 * default effect. The colours have no such default, and a default QColor is invalid, so whoever
 * builds a shape must set its colour. Comparison goes member by member, where Qt compares points
 * and rects approximately but the plain doubles are compared exactly.
 */
#pragma once

#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>

// One validated shape of a shape spec, still in top-left image pixels.
namespace ShapeSpecs {
struct Box
{
    QRectF rect;
    QColor color;
    double lineWidth = 3;
    bool filled = false;
    bool operator==(const Box&) const = default;
};
// Same fields as Box, so only the type tells the two apart in the variant.
struct Circle
{
    QRectF rect;
    QColor color;
    double lineWidth = 3;
    bool filled = false;
    bool operator==(const Circle&) const = default;
};
struct Arrow
{
    QPointF from;
    QPointF to;
    QColor color;
    double lineWidth = 3;
    bool operator==(const Arrow&) const = default;
};
struct Line
{
    QPointF from;
    QPointF to;
    QColor color;
    double lineWidth = 3;
    bool operator==(const Line&) const = default;
};
struct Text
{
    QPointF origin;
    QString text;
    QColor color;
    double fontSize = 28;
    // Optional, so that having no width stays distinct from a width of 0.
    std::optional<double> width;
    bool operator==(const Text&) const = default;
};
struct Number
{
    QPointF center;
    qint64 n = 0;
    QColor color;
    double size = 36;
    bool operator==(const Number&) const = default;
};
struct Highlight
{
    QRectF rect;
    QColor color;
    bool operator==(const Highlight&) const = default;
};
struct Blur
{
    QRectF rect;
    AnnotationMosaicEffect effect = AnnotationMosaicEffect::pixelate;
    bool operator==(const Blur&) const = default;
};
}  // namespace ShapeSpecs

using ShapeSpec = std::variant<ShapeSpecs::Box, ShapeSpecs::Circle, ShapeSpecs::Arrow, ShapeSpecs::Line,
                               ShapeSpecs::Text, ShapeSpecs::Number, ShapeSpecs::Highlight, ShapeSpecs::Blur>;
