#include "UI/Settings/SettingToggle.h"

#include "UI/Settings/SettingsStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

SettingToggle::SettingToggle(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox(title, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_box);
    if (!subtitle.isEmpty()) {
        m_subtitle = SettingsStyle::caption(subtitle, this);
        // Under the title, past the box.
        const int indent = m_box->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                           + m_box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        m_subtitle->setContentsMargins(indent, 0, 0, 0);
        m_box->setAccessibleDescription(subtitle);
        layout->addWidget(m_subtitle);
    }
    // Toggled, not clicked: a screen reader's Toggle action changes the box without a click. setChecked() is
    // silent, so only the person's changes arrive.
    connect(m_box, &QCheckBox::toggled, this, &SettingToggle::toggledByUser);
}

bool SettingToggle::isChecked() const
{
    return m_box->isChecked();
}

void SettingToggle::setChecked(bool checked)
{
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(checked);
}
