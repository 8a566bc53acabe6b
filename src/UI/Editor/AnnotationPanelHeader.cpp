/*
 * Puts a bold title, 1.1 times its default point size, at the left of a row; a stretch follows it,
 * so widgets added later line up at the right edge in call order.
 */
#include "UI/Editor/AnnotationPanelHeader.h"

#include <QHBoxLayout>
#include <QLabel>

AnnotationPanelHeader::AnnotationPanelHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(12, 10, 12, 6);
    auto* label = new QLabel(title, this);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    m_layout->addWidget(label);
    m_layout->addStretch();
}

void AnnotationPanelHeader::addTrailingWidget(QWidget* widget)
{
    m_layout->addWidget(widget);
}
