/*
 * Drives a collapsible section from one number, m_progress, which runs between 0 and 1. A click
 * reaches toggle, which flips and stores the flag and starts the animation; each animation value
 * goes through applyProgress, which sets the chevron's angle and the body's revealed share
 * together.
 */
#include "UI/Editor/AnnotationPanelSection.h"

#include "App/Editor/AnnotationSidebarSectionFlags.h"
#include "UI/Editor/AnnotationPanelSectionBody.h"
#include "UI/Editor/AnnotationPanelSectionTitle.h"

#include <QVariantAnimation>
#include <QVBoxLayout>

// m_progress is initialised from m_collapsed, so the header must keep declaring them in that
// order.
AnnotationPanelSection::AnnotationPanelSection(const QString& title, const QString& sectionKey,
                                               AnnotationSidebarSectionFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_sectionKey(sectionKey)
    , m_flags(flags)
    , m_collapsed(flags.isCollapsed(sectionKey))
    , m_progress(m_collapsed ? 1 : 0)
    , m_titleButton(new AnnotationPanelSectionTitle(title, this))
    , m_body(new AnnotationPanelSectionBody(this))
    , m_layout(new QVBoxLayout(this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("section.") + sectionKey);
    m_titleButton->setObjectName(QStringLiteral("sectionTitle.") + sectionKey);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addWidget(m_titleButton);
    m_layout->addWidget(m_body);
    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    connect(m_titleButton, &QAbstractButton::clicked, this, &AnnotationPanelSection::toggle);
    static_cast<AnnotationPanelSectionTitle*>(m_titleButton)->setCollapsed(m_collapsed);
    applyProgress(m_progress);
}

void AnnotationPanelSection::setContent(QWidget* content)
{
    m_body->setContent(content);
    // New content starts at the section's present progress, so it stays hidden in a collapsed
    // section.
    applyProgress(m_progress);
}

QWidget* AnnotationPanelSection::content() const
{
    return m_body->content();
}

void AnnotationPanelSection::toggle()
{
    // Flipped before the animation starts, because applyProgress reads it to show the body while
    // progress is still 1.
    m_collapsed = !m_collapsed;
    m_flags.setCollapsed(m_sectionKey, m_collapsed);
    static_cast<AnnotationPanelSectionTitle*>(m_titleButton)->setCollapsed(m_collapsed);
    // From wherever a running animation has got to, so a quick second click turns back smoothly.
    m_animation->stop();
    // Stopped at 0.3 while expanding, the next click runs from 0.3 back to 1, over the full
    // duration. Both ends are doubles, as the interpolation needs matching types.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(m_collapsed ? 1.0 : 0.0);
    m_animation->start();
}

// At progress 0.25 the chevron stands at -22.5 degrees and three quarters of the content's height
// show.
void AnnotationPanelSection::applyProgress(double progress)
{
    m_progress = progress;
    static_cast<AnnotationPanelSectionTitle*>(m_titleButton)->setChevronAngle(-90 * progress);
    m_body->setRevealedFraction(1 - progress);
    // Fully collapsed, the content is hidden and the layout leaves no spacing for it; expanding shows it at once,
    // from no height.
    m_body->setVisible(progress < 1 || !m_collapsed);
}
