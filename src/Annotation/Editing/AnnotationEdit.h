#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Editing/AnnotationStateCapture.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <variant>

// A shape with its position in the document's list when the entry was made.
struct AnnotationEntry
{
    AnnotationPtr annotation;
    qsizetype index = 0;

    bool operator==(const AnnotationEntry&) const = default;  // the same object at the same index
};

// A shape with its editable state before and after a change.
struct AnnotationModification
{
    AnnotationPtr annotation;
    AnnotationStateCapture before;
    AnnotationStateCapture after;

    bool operator==(const AnnotationModification&) const = default;
};

// One undoable change, carrying enough to perform its own inverse. Edits hold the shape objects themselves, so
// undoing a removal puts back the very same object.
class AnnotationEdit
{
public:
    struct Add
    {
        QList<AnnotationEntry> entries;
        bool operator==(const Add&) const = default;
    };
    struct Remove
    {
        QList<AnnotationEntry> entries;
        bool operator==(const Remove&) const = default;
    };
    struct Modify
    {
        QList<AnnotationModification> changes;
        bool operator==(const Modify&) const = default;
    };
    // The z-order changed from `from` to `to` (complete id lists).
    struct Reorder
    {
        QList<QUuid> from;
        QList<QUuid> to;
        bool operator==(const Reorder&) const = default;
    };
    struct Crop
    {
        std::optional<QRectF> from;
        std::optional<QRectF> to;
        bool operator==(const Crop&) const = default;
    };
    struct Background
    {
        std::optional<AnnotationBackgroundStyle> from;
        std::optional<AnnotationBackgroundStyle> to;
        bool operator==(const Background&) const = default;
    };

    using Value = std::variant<Add, Remove, Modify, Reorder, Crop, Background>;

    // From any case's payload.
    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&>>>
    AnnotationEdit(Case&& value) : m_value(std::forward<Case>(value))
    {
    }

    const Value& value() const { return m_value; }
    template <typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const AnnotationEdit& other) const { return m_value == other.m_value; }

private:
    Value m_value;
};
