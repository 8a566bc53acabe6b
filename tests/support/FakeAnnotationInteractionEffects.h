/*
 * Stands in for the canvas in tests of annotation editing: most notifications become counters or
 * lists that a test reads afterwards, and a few calls do nothing. The text field is the one part
 * with behaviour. `openField` holds its state: opening or editing fills it, taking the pending
 * commit empties it, and isTextEditorOpen() merely asks whether it is filled.
 */
#pragma once

#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"

#include <utility>

// Records what the editing verbs ask of their canvas; stands in for the inline text field.
class FakeAnnotationInteractionEffects final : public AnnotationInteractionEffects
{
public:
    void refreshCursor() override { ++cursorRefreshes; }
    void redrawAll() override { ++fullRedraws; }
    void redrawRect(const QRectF& rect) override { redrawnRects.append(rect); }
    void updatePointerCursor(const QPointF&) override {}
    // Starts with empty text and no annotation id, which marks the text as new; a field that was
    // still open is replaced without being committed.
    void showTextField(const QPointF& point) override { openField = AnnotationTextCommit{QString(), point, std::nullopt}; }
    void beginTextEditing(const AnnotationTextEditRequest& request) override
    {
        // Copies the text, position and id of the annotation, so `existing` must be set; the id
        // ties the later commit to that annotation.
        openField = AnnotationTextCommit{request.existing->text(), request.existing->position(), request.existing->id()};
    }
    // Taking also closes the field: a second call in a row returns nothing.
    std::optional<AnnotationTextCommit> takePendingTextCommit() override { return std::exchange(openField, std::nullopt); }
    bool isTextEditorOpen() const override { return openField.has_value(); }
    void startHighlighterTextRecognitionIfNeeded() override {}
    std::optional<QRectF> textLineRect(const QPointF&) const override { return std::nullopt; }
    void displayRectMayHaveChanged() override { ++displayRectChecks; }
    void backgroundDidChange(const std::optional<AnnotationBackgroundStyle>&) override { ++backgroundChanges; }
    void selectionChanged(const AnnotationList& selected) override
    {
        lastSelection = selected;
        ++selectionNotifications;
    }
    // Only the number of calls is kept; the arguments are dropped.
    void historyChanged(bool, bool, const AnnotationList&) override { ++historyNotifications; }
    void numberAnnotationChanged(qint64 number) override { markerNumbers.append(number); }
    void nextNumberChanged(qint64 number) override { nextNumbers.append(number); }
    std::optional<QPointF> pointerLocation() const override { return std::nullopt; }

    std::optional<AnnotationTextCommit> openField;
    int cursorRefreshes = 0;
    int fullRedraws = 0;
    QList<QRectF> redrawnRects;
    int displayRectChecks = 0;
    int backgroundChanges = 0;
    AnnotationList lastSelection;
    int selectionNotifications = 0;
    int historyNotifications = 0;
    QList<qint64> markerNumbers;
    QList<qint64> nextNumbers;
};
