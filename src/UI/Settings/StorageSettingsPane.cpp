/*
 * Shows the preferred image format in a box and writes the person's choice back. The preference is
 * the one source: the box is filled from it at the start and again whenever it changes, whoever
 * changed it.
 */
#include "UI/Settings/StorageSettingsPane.h"

#include "App/AppPreferences.h"
#include "UI/Settings/SettingsBinding.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

StorageSettingsPane::StorageSettingsPane(AppPreferences& preferences, QWidget* parent)
    : QWidget(parent)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 8 + 12, 20, 20);
    QGroupBox* images = SettingsStyle::section(L10n::tr("Images"), pane);
    m_format = SettingsBinding::choice(images, L10n::tr("Default image format"));
    m_format->setObjectName(QStringLiteral("imageFormatBox"));
    // Format names, not translated.
    m_format->addItem(QStringLiteral("PNG"), ImageFormatPreference(ImageFormatPreference::png).rawValue());
    m_format->addItem(QStringLiteral("JPEG"), ImageFormatPreference(ImageFormatPreference::jpeg).rawValue());
    // Looks the entry up by its raw value, not its position. A format with no entry gives index
    // -1, which leaves the box without a selection.
    const auto show = [this, &preferences] {
        m_format->setCurrentIndex(m_format->findData(preferences.defaultImageFormat().rawValue()));
    };
    show();
    connect(&preferences, &AppPreferences::defaultImageFormatChanged, m_format, show);
    // activated comes only from the person's own choice, not from setCurrentIndex(), so show()
    // never writes the preference back.
    connect(m_format, &QComboBox::activated, this, [this, &preferences](int index) {
        if (const auto format = ImageFormatPreference::fromRawValue(m_format->itemData(index).toString()))
            preferences.setDefaultImageFormat(*format);
    });
    pane->addStretch();
}
