#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Editing/AnnotationTextCommit.h"
#include "Annotation/Shapes/Annotation.h"

#include <optional>

// What the interaction orchestrator asks of its canvas: repaints, pointers, the inline text field, text-line
// lookups and the notifications the canvas passes on to its owner. The canvas implements it; tests use a fake.
// The orchestrator holds it as a plain pointer that the canvas clears before it goes away.
class AnnotationInteractionEffects
{
public:
    virtual ~AnnotationInteractionEffects() = default;

    // Recomputes the pointer after a change of selection, interaction or tool.
    virtual void refreshCursor() = 0;
    virtual void redrawAll() = 0;
    virtual void redrawRect(const QRectF& rect) = 0;
    virtual void updatePointerCursor(const QPointF& point) = 0;

    virtual void showTextField(const QPointF& point) = 0;
    virtual void beginTextEditing(const AnnotationTextEditRequest& request) = 0;
    // Closes the open text field and hands over what it holds; none when no field is open.
    virtual std::optional<AnnotationTextCommit> takePendingTextCommit() = 0;
    virtual bool isTextEditorOpen() const = 0;

    virtual void startHighlighterTextRecognitionIfNeeded() = 0;
    virtual std::optional<QRectF> textLineRect(const QPointF& point) const = 0;

    // After the crop changed: recompute the display rect and report it when it differs.
    virtual void displayRectMayHaveChanged() = 0;
    virtual void backgroundDidChange(const std::optional<AnnotationBackgroundStyle>& style) = 0;

    virtual void selectionChanged(const AnnotationList& selected) = 0;
    virtual void historyChanged(bool canUndo, bool canRedo, const AnnotationList& annotations) = 0;
    virtual void numberAnnotationChanged(qint64 number) = 0;
    virtual void nextNumberChanged(qint64 number) = 0;

    // The pointer in canvas points when it lies over the canvas.
    virtual std::optional<QPointF> pointerLocation() const = 0;
};
