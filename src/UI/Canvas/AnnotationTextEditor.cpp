#include "UI/Canvas/AnnotationTextEditor.h"

#include "UI/Canvas/AnnotationTextInputView.h"
#include "Utilities/RectRules.h"

AnnotationTextEditor::~AnnotationTextEditor()
{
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
    const QRectF repaint = insetOrNull(view->frame(), -10, -10);
    QObject::disconnect(view, &AnnotationTextInputView::commitRequested, nullptr, nullptr);
    view->hide();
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
