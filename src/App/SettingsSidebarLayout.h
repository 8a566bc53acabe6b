#pragma once

#include "App/SettingsTab.h"

#include <QList>
#include <QString>

// What the settings window's sidebar lists: four titled sections of tabs, in order, each tab with its title and
// symbol. Titles are English keys marked for L10n::translated().
namespace SettingsSidebarLayout {

struct Section
{
    const char* title;
    QList<SettingsTab> tabs;
};

const QList<Section>& sections();
const char* title(SettingsTab tab);
QString symbolName(SettingsTab tab);

}  // namespace SettingsSidebarLayout
