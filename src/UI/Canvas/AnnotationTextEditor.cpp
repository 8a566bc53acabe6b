#include "UI/Canvas/AnnotationTextEditor.h"

#include "UI/Canvas/AnnotationTextInputView.h"

AnnotationTextEditor::~AnnotationTextEditor()
{
    if (m_textView)
        m_textView->onCommitRequested = nullptr;
}

AnnotationTextInputView* AnnotationTextEditor::install(AnnotationTextInputView* view, QWidget* host,
                                                       std::function<void()> onCommit)
{
    m_onCommit = std::move(onCommit);
    view->onCommitRequested = [this] {
        if (m_onCommit)
            m_onCommit();
    };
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
    const Rect repaint = view->frame().insetBy(-10, -10);
    const std::function<void(const Rect&)> repaintHost = view->onRepaintHost;
    view->onCommitRequested = nullptr;
    view->onRepaintHost = nullptr;
    view->hide();
    view->deleteLater();
    m_textView = nullptr;
    m_onCommit = nullptr;
    editingAnnotationID.reset();
    if (host)
        host->setFocus(Qt::OtherFocusReason);
    if (repaintHost)
        repaintHost(repaint);
}
