/*
 * Opening a field takes two steps: openNew() or openOver() closes the old view and makes a new one
 * without a parent, then install() puts it in the host and remembers it. From then on the view's
 * commit requests run the stored callback. take() reads the text, the position and the edited id
 * before dismiss() clears them. The view is held by a QPointer, so one destroyed along with its
 * host simply reads as none.
 */
#include "UI/Canvas/AnnotationTextEditor.h"

#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "UI/Canvas/AnnotationTextInputView.h"
#include "Utilities/RectRules.h"

#include <cmath>

AnnotationTextEditor::~AnnotationTextEditor()
{
    // The connected lambda captures this editor, and the view can outlive it, so the connection
    // has to be cut here.
    if (m_textView)
        QObject::disconnect(m_textView, &AnnotationTextInputView::commitRequested, nullptr, nullptr);
}

AnnotationTextInputView* AnnotationTextEditor::install(AnnotationTextInputView* view, QWidget* host,
                                                       std::function<void()> onCommit)
{
    m_onCommit = std::move(onCommit);
    QObject::connect(view, &AnnotationTextInputView::commitRequested, view, [this] {
        if (m_onCommit)
            m_onCommit();
    });
    // The host now owns the view. Changing the parent hides a widget, so show() has to follow, and
    // fitting before it lets the field appear at its proper size.
    view->setParent(host);
    view->fitToContent();
    view->show();
    view->setFocus(Qt::OtherFocusReason);
    m_textView = view;
    return view;
}

void AnnotationTextEditor::dismiss()
{
    if (!m_textView)
        return;
    AnnotationTextInputView* view = m_textView;
    QWidget* host = view->parentWidget();
    // Read while the view is still open; the margin of 10 takes in the outline drawn 5 outside the
    // frame.
    const QRectF repaint = insetOrNull(view->frame(), -10, -10);
    QObject::disconnect(view, &AnnotationTextInputView::commitRequested, nullptr, nullptr);
    view->hide();
    // A commit request is emitted from the view's own key handler, so deleting the view at once
    // could destroy it while that handler is still running.
    view->deleteLater();
    m_textView = nullptr;
    m_onCommit = nullptr;
    editingAnnotationID.reset();
    if (host)
        host->setFocus(Qt::OtherFocusReason);
    // The view is deleted later: it still tells its host where it was, and then nothing more.
    emit view->repaintRequested(repaint);
    QObject::disconnect(view, &AnnotationTextInputView::repaintRequested, nullptr, nullptr);
}

AnnotationTextInputView* AnnotationTextEditor::openNew(const QPointF& point, const AnnotationTextInputStyle& style)
{
    dismiss();
    auto* view = new AnnotationTextInputView(style.fontSize, style.color, std::nullopt);
    const double lineHeight =
        std::ceil(AnnotationTextLayout::measuredSize(QStringLiteral("X"), view->fontSize(), std::nullopt).height());
    // With a line height of 20, a click at y = 100 puts the top at 90. The height is rounded up as
    // in fitToContent(), so it matches the one-line box.
    view->setAnchorTopLeft({point.x(), point.y() - lineHeight / 2});
    return view;
}

AnnotationTextInputView* AnnotationTextEditor::openOver(const TextAnnotation& text)
{
    // Must come before the id is set below, because dismiss() resets it.
    dismiss();
    auto* view = new AnnotationTextInputView(text.fontSize(), text.color(), text.width());
    // This already triggers a fit with the anchor at the origin; install() fits again once the
    // anchor is set.
    view->setPlainText(text.text());
    view->setAnchorTopLeft(AnnotationGeometry::textBounds(text).topLeft());
    editingAnnotationID = text.id();
    return view;
}

std::optional<AnnotationTextCommit> AnnotationTextEditor::take()
{
    if (!m_textView)
        return std::nullopt;
    // A text stands on its lower-left corner.
    AnnotationTextCommit commit{m_textView->committedText(), m_textView->frame().bottomLeft(), editingAnnotationID};
    dismiss();
    return commit;
}

bool AnnotationTextEditor::handleContains(const QPointF& point) const
{
    if (!m_textView || m_textView->committedText().isEmpty())
        return false;
    const QRectF frame = m_textView->frame();
    for (const AnnotationHandle& handle : AnnotationHandles::textHandles(frame, insetOrNull(frame, -5, -5))) {
        if (containsHalfOpen(handle.rect, point))
            return true;
    }
    return false;
}

void AnnotationTextEditor::restyle(const AnnotationList& annotations, const AnnotationTextInputStyle& newTextStyle)
{
    if (!m_textView)
        return;
    if (editingAnnotationID) {
        for (const AnnotationPtr& annotation : annotations) {
            if (annotation->id() != *editingAnnotationID)
                continue;
            if (const auto* text = dynamic_cast<const TextAnnotation*>(annotation.get())) {
                m_textView->restyle(text->fontSize(), text->color());
                return;
            }
        }
    }
    // Also reached when the edited annotation is not in the list or is not a text.
    m_textView->restyle(newTextStyle.fontSize, newTextStyle.color);
}
