#pragma once

#include "Annotation/Editing/AnnotationTextCommit.h"
#include "Annotation/Interaction/AnnotationEditingContext.h"

#include <memory>

class TextAnnotation;
class TextInputRequestListener;

// Typing text on the canvas: the text tool's click opens an empty field, a double-click on a text or Return with
// one selected opens that text; what the field holds becomes a new text, the text's new content, or (left blank)
// nothing or the text's removal, each one undo step. The field itself belongs to the canvas (the effects).
class AnnotationTextEditing
{
public:
    explicit AnnotationTextEditing(AnnotationEditingContext& context);
    ~AnnotationTextEditing();
    AnnotationTextEditing(const AnnotationTextEditing&) = delete;
    AnnotationTextEditing& operator=(const AnnotationTextEditing&) = delete;

    // Lets the chosen tool, when it is the text tool, ask for new fields.
    void listenToTool();
    // Opens the text under `point` with the caret there; false when no text is there.
    bool beginEditingAt(const QPointF& point);
    // Opens the only selected text; false without one.
    bool beginEditingSelected();
    // Closes the open field and applies what it holds.
    AnnotationTextCommitOutcome commitPending();
    // The font size and colour a new field starts with.
    AnnotationTextInputStyle inputStyle() const;

private:
    class ToolListener;
    std::shared_ptr<TextAnnotation> textAt(const QPointF& point) const;
    void beginEditing(const std::shared_ptr<TextAnnotation>& text, std::optional<QPointF> caretPoint);
    void requestNewText(const QPointF& point);
    AnnotationTextCommitOutcome apply(const AnnotationTextCommit& commit);
    AnnotationTextCommitOutcome applyToExisting(const std::shared_ptr<TextAnnotation>& existing, const QString& text);

    AnnotationEditingContext& m_context;
    // The text tool that opened the field, which makes the new text even when another tool was chosen since.
    std::shared_ptr<AnnotationToolHandler> m_pendingTextTool;
    // The tool holds it weakly, so it asks nobody once this is gone.
    std::shared_ptr<TextInputRequestListener> m_toolListener;
};
