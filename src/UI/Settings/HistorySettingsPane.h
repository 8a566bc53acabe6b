#pragma once

#include <QWidget>

class AppPreferences;
class CaptureHistoryStore;
class QPushButton;
class SettingToggle;

// The "history" tab: saving and pausing the capture history, its two retention limits and Clear History. While
// the pane shows, every change of a limit (a click, or a change from elsewhere) applies the retention to the
// history at once and writes its index; showing the pane prunes nothing. Clear History asks first and is
// disabled while the history is empty.
class HistorySettingsPane : public QWidget
{
    Q_OBJECT
public:
    HistorySettingsPane(AppPreferences& preferences, CaptureHistoryStore& store, QWidget* parent = nullptr);


private:
    void applyRetention();

    AppPreferences& m_preferences;
    CaptureHistoryStore& m_store;
    SettingToggle* m_pause = nullptr;
    QPushButton* m_clear = nullptr;
};
