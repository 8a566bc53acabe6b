#pragma once

#include <QWidget>

#include <functional>

class AppPreferences;
class SettingToggle;

// The "general" tab: capture feedback and output, launch at login, confirming links, and the way back into the
// first-run guide. Each switch writes its setting at once and follows the setting while the pane shows.
class GeneralSettingsPane : public QWidget
{
    Q_OBJECT
public:
    GeneralSettingsPane(AppPreferences& preferences, std::function<void()> showSetupGuide, QWidget* parent = nullptr);


private:
    SettingToggle* m_launchAtLogin = nullptr;
};
