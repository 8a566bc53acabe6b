/*
 * Supplies the fixed contents of the settings sidebar: which tabs stand in which section, and a
 * title and symbol for each tab. It keeps no state that changes.
 */
#include "App/SettingsSidebarLayout.h"

#include <QCoreApplication>

namespace SettingsSidebarLayout {

const QList<Section>& sections()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // QT_TRANSLATE_NOOP only marks the text for translation and yields the English key.
    static const QList<Section> layout {
        {QT_TRANSLATE_NOOP("L10n", "Preferences"), {SettingsTab::general, SettingsTab::shortcuts}},
        {QT_TRANSLATE_NOOP("L10n", "Screen Capture"), {SettingsTab::screenshots}},
        {QT_TRANSLATE_NOOP("L10n", "Data"), {SettingsTab::history, SettingsTab::storage}},
        {QT_TRANSLATE_NOOP("L10n", "Application"), {SettingsTab::about}},
    };
    return layout;
}

const char* title(SettingsTab tab)
{
    // Without a default label, a compiler that checks enum switches can point out a tab that has
    // no title here. The return after the switch covers values outside the enum.
    switch (tab) {
    case SettingsTab::general:
        return QT_TRANSLATE_NOOP("L10n", "General");
    case SettingsTab::screenshots:
        return QT_TRANSLATE_NOOP("L10n", "Screenshots");
    case SettingsTab::shortcuts:
        return QT_TRANSLATE_NOOP("L10n", "Shortcuts");
    case SettingsTab::history:
        return QT_TRANSLATE_NOOP("L10n", "History");
    case SettingsTab::storage:
        return QT_TRANSLATE_NOOP("L10n", "Storage");
    case SettingsTab::about:
        return QT_TRANSLATE_NOOP("L10n", "About");
    }
    return "";
}

QString symbolName(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("gearshape");
    case SettingsTab::screenshots:
        return QStringLiteral("camera.viewfinder");
    case SettingsTab::shortcuts:
        return QStringLiteral("keyboard");
    case SettingsTab::history:
        return QStringLiteral("clock.arrow.circlepath");
    case SettingsTab::storage:
        return QStringLiteral("folder");
    case SettingsTab::about:
        return QStringLiteral("info.circle");
    }
    return {};
}

}  // namespace SettingsSidebarLayout
