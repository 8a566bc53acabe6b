#include "UI/Editor/AnnotationPanelSection.h"

#include "App/Editor/AnnotationSidebarSectionFlags.h"
#include "UI/Editor/AnnotationPanelSectionTitle.h"

#include <QVBoxLayout>

AnnotationPanelSection::AnnotationPanelSection(const QString& title, const QString& sectionKey,
                                               AnnotationSidebarSectionFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_sectionKey(sectionKey)
    , m_flags(flags)
    , m_collapsed(flags.isCollapsed(sectionKey))
    , m_titleButton(new AnnotationPanelSectionTitle(title, this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("section.") + sectionKey);
    m_titleButton->setObjectName(QStringLiteral("sectionTitle.") + sectionKey);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addWidget(m_titleButton);
    connect(m_titleButton, &QAbstractButton::clicked, this, &AnnotationPanelSection::toggle);
    applyCollapsed();
}

void AnnotationPanelSection::setContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
    }
    applyCollapsed();
}

void AnnotationPanelSection::toggle()
{
    m_collapsed = !m_collapsed;
    m_flags.setCollapsed(m_sectionKey, m_collapsed);
    applyCollapsed();
}

void AnnotationPanelSection::applyCollapsed()
{
    static_cast<AnnotationPanelSectionTitle*>(m_titleButton)->setCollapsed(m_collapsed);
    if (m_content)
        m_content->setVisible(!m_collapsed);
}
