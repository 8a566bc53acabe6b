#include "UI/Editor/AnnotationPanelSectionBody.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

AnnotationPanelSectionBody::AnnotationPanelSectionBody(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AnnotationPanelSectionBody::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    placeContent();
    updateGeometry();
}

void AnnotationPanelSectionBody::setRevealedFraction(double fraction)
{
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    if (clamped == m_revealed)
        return;
    m_revealed = clamped;
    updateGeometry();
}

int AnnotationPanelSectionBody::contentHeight(int width) const
{
    if (!m_content)
        return 0;
    if (m_content->hasHeightForWidth() && width > 0)
        return m_content->heightForWidth(width);
    return std::max(m_content->sizeHint().height(), m_content->minimumSizeHint().height());
}

QSize AnnotationPanelSectionBody::sizeHint() const
{
    if (!m_content)
        return QSize(0, 0);
    const int full = contentHeight(width() > 0 ? width() : m_content->sizeHint().width());
    return QSize(m_content->sizeHint().width(), int(std::lround(full * m_revealed)));
}

QSize AnnotationPanelSectionBody::minimumSizeHint() const
{
    if (!m_content)
        return QSize(0, 0);
    return QSize(m_content->minimumSizeHint().width(), sizeHint().height());
}

bool AnnotationPanelSectionBody::hasHeightForWidth() const
{
    return m_content && m_content->hasHeightForWidth();
}

int AnnotationPanelSectionBody::heightForWidth(int width) const
{
    return int(std::lround(contentHeight(width) * m_revealed));
}

void AnnotationPanelSectionBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

bool AnnotationPanelSectionBody::event(QEvent* event)
{
    // The content asks for another size (a row shown or hidden; Qt posts that to the parent without a layout, which
    // is this body), or the body is shown again after its content changed while it was hidden: follow it.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

// The content keeps its full height at the top; the body's own edge cuts it.
void AnnotationPanelSectionBody::placeContent()
{
    if (m_content)
        m_content->setGeometry(0, 0, width(), contentHeight(width()));
}
