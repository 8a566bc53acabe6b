/*
 * Builds its whole pane in the constructor: four group boxes stacked in one vertical layout. The
 * switches come from SettingsBinding::toggle, which takes the reader, writer and change signal of
 * one preference as member pointers, so no code here copies values between the store and a
 * control. The button at the end is the exception: it runs the callback handed in by the creator
 * of the pane. The preferences are used by reference and are not owned here.
 */
#include "UI/Settings/GeneralSettingsPane.h"

#include "App/AppPreferences.h"
#include "UI/Settings/SettingToggle.h"
#include "UI/Settings/SettingsBinding.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>


GeneralSettingsPane::GeneralSettingsPane(AppPreferences& preferences, std::function<void()> showSetupGuide,
                                         QWidget* parent)
    : QWidget(parent)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 8 + 12, 20, 20);
    pane->setSpacing(14);

    // section() adds its box to the layout at once, so the order of these calls is the order on
    // screen.
    QGroupBox* capture = SettingsStyle::section(L10n::tr("Capture"), pane);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Play sound on capture"),
         L10n::tr("Play the shutter sound when you take a screenshot."), &AppPreferences::playSound,
         &AppPreferences::setPlaySound, &AppPreferences::playSoundChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Auto-copy to clipboard"),
         L10n::tr("Copy each capture to the clipboard automatically."), &AppPreferences::autoCopyToClipboard,
         &AppPreferences::setAutoCopyToClipboard, &AppPreferences::autoCopyToClipboardChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Show floating thumbnail"),
         L10n::tr("Show the Quick Access preview after each capture."), &AppPreferences::showThumbnail,
         &AppPreferences::setShowThumbnail, &AppPreferences::showThumbnailChanged);

    QGroupBox* system = SettingsStyle::section(L10n::tr("System"), pane);
    // When the autostart entry cannot be written the store reads the real state back, and the switch shows it.
    m_launchAtLogin = SettingsBinding::toggle(system, preferences, L10n::tr("Launch at login"),
                           L10n::tr("Start Vellumix automatically when you sign in."), &AppPreferences::launchAtLogin,
                           &AppPreferences::setLaunchAtLogin, &AppPreferences::launchAtLoginChanged);

    QGroupBox* privacy = SettingsStyle::section(L10n::tr("Privacy"), pane);
    SettingsBinding::toggle(privacy, preferences, L10n::tr("Confirm actions from links"),
         L10n::tr("Ask before a vellumix:// link captures, records, or saves — so another app or website can't "
                  "do it silently."),
         &AppPreferences::confirmURLSchemeActions, &AppPreferences::setConfirmURLSchemeActions,
         &AppPreferences::confirmURLSchemeActionsChanged);

    QGroupBox* help = SettingsStyle::section(L10n::tr("Help"), pane);
    auto* guide = new QPushButton(L10n::tr("Show Setup Guide Again"), help);
    guide->setObjectName(QStringLiteral("showSetupGuideButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(guide);
    row->addStretch();
    // QLayout has no addLayout(), hence the cast; it holds because section() gives its box a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(help->layout())->addLayout(row);
    // The callback moves into the lambda and lives as long as the connection, so the constructor's
    // parameter must not be used below this point.
    connect(guide, &QPushButton::clicked, this, [showSetupGuide = std::move(showSetupGuide)] {
        // Calling an empty std::function throws, so without a callback the button does nothing.
        if (showSetupGuide)
            showSetupGuide();
    });
    pane->addStretch();
}
