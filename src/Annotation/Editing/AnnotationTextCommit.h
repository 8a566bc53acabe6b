#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QPointF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class TextAnnotation;

// A finished inline text edit, as the canvas hands it over.
struct AnnotationTextCommit
{
    QString text;  // exactly as typed
    QPointF position;  // the text box's lower-left corner, canvas points
    std::optional<QUuid> editingAnnotationID;  // none for a new text
};

// What committing the inline text did.
struct AnnotationTextCommitOutcome
{
    enum class Type { committed, notEditing, discardedEmpty, removed };
    Type type = Type::notEditing;
    QUuid id;  // committed: the created or updated text, now selected

    static AnnotationTextCommitOutcome committed(const QUuid& id) { return {Type::committed, id}; }
    static AnnotationTextCommitOutcome notEditing() { return {Type::notEditing, {}}; }
    static AnnotationTextCommitOutcome discardedEmpty() { return {Type::discardedEmpty, {}}; }
    static AnnotationTextCommitOutcome removed() { return {Type::removed, {}}; }
    bool operator==(const AnnotationTextCommitOutcome&) const = default;
};

// The colour and size of a new inline text field.
struct AnnotationTextInputStyle
{
    AnnotationColor color;
    double fontSize = 16;
    bool operator==(const AnnotationTextInputStyle&) const = default;
};

// What the orchestrator asks the canvas to open: a new text at a point, or an existing text with an optional
// caret point (none selects the whole text).
struct AnnotationTextEditRequest
{
    QPointF point;
    std::shared_ptr<TextAnnotation> existing;
    std::optional<QPointF> caretPoint;
};
