#pragma once

#include <QWidget>

#include <functional>

class AccessibilityStatusRow;
class AppPreferences;
class QComboBox;

// The "screenshots" tab: presets, the self timer, freezing, the editor after a capture, remembering the last area,
// auto-scrolling with its permission row, and the Quick Access corner and count. The permission is read each time
// the pane is made (it is made each time its tab is shown).
class ScreenshotSettingsPane : public QWidget
{
    Q_OBJECT
public:
    ScreenshotSettingsPane(AppPreferences& preferences, std::function<bool()> accessibilityTrusted,
                           QWidget* parent = nullptr);


private:
    void showPreset();

    AppPreferences& m_preferences;
    QComboBox* m_preset = nullptr;
    AccessibilityStatusRow* m_accessibility = nullptr;
};
