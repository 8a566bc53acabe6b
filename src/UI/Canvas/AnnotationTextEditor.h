#pragma once

#include "UI/Canvas/AnnotationTextInputView.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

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

private:
    QPointer<AnnotationTextInputView> m_textView;
    std::function<void()> m_onCommit;
};
