#pragma once

#include "Annotation/Editing/AnnotationTextCommit.h"
#include "Annotation/Shapes/Annotation.h"
#include "UI/Canvas/AnnotationTextInputView.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;
class TextAnnotation;

// Owns the one open inline text field of a canvas: installs it, relays its commit request to the host, and
// closes it again, handing the keyboard back to the canvas.
class AnnotationTextEditor
{
public:
    AnnotationTextEditor() = default;
    ~AnnotationTextEditor();
    AnnotationTextEditor(const AnnotationTextEditor&) = delete;
    AnnotationTextEditor& operator=(const AnnotationTextEditor&) = delete;

    AnnotationTextInputView* textView() const { return m_textView; }
    // The existing text annotation being edited; none for a new text.
    std::optional<QUuid> editingAnnotationID;

    // Shows the view in the host, fits it and gives it the keyboard. Call dismiss() first when one is open.
    AnnotationTextInputView* install(AnnotationTextInputView* view, QWidget* host, std::function<void()> onCommit);
    // Closes the open view, if any, and repaints where it was.
    void dismiss();

    // Closes the open view and makes an empty one whose first line is centred on `point` (where the text cursor's
    // bar was), for the host to install.
    AnnotationTextInputView* openNew(const QPointF& point, const AnnotationTextInputStyle& style);
    // Closes the open view and makes one holding `text`, over it, for the host to install.
    AnnotationTextInputView* openOver(const TextAnnotation& text);
    // Closes the open view and hands over what it holds; none when none is open.
    std::optional<AnnotationTextCommit> take();
    // Whether the canvas point lies on a handle of the open box; a box without text has none.
    bool handleContains(const QPointF& point) const;
    // The edited text's font size and colour, from `annotations`; for a new text, `newTextStyle`.
    void restyle(const AnnotationList& annotations, const AnnotationTextInputStyle& newTextStyle);

private:
    QPointer<AnnotationTextInputView> m_textView;
    std::function<void()> m_onCommit;
};
