#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class GlobalShortcuts;
class QMessageBox;
class UserDefaults;

// What the application tells the person on screen right after it starts, where it would otherwise run with
// nothing to show for it: global shortcuts that another program already takes (once for each combination, see
// TakenShortcutNotice), and a desktop without a system tray for its icon (each start; a tray that comes up within
// `trayWaitMs` counts). The notices are plain windows that do not block anything. Main thread only.
class StartupNotices : public QObject
{
    Q_OBJECT
public:
    static constexpr int trayWaitMs = 5000;

    // `defaults` and `shortcuts` outlive the notices; `openShortcutSettings` is the taken notice's button.
    StartupNotices(UserDefaults& defaults, GlobalShortcuts& shortcuts, std::function<void()> openShortcutSettings,
                   QObject* parent = nullptr);
    ~StartupNotices() override;

    // The taken keys not named before. Called once the first-run guide is out of the way, since the guide asks
    // about the shortcuts first (and its answer may free or take a key).
    void showTakenShortcuts();

private:
    void checkTray(int waitedMs);

    UserDefaults& m_defaults;
    GlobalShortcuts& m_shortcuts;
    std::function<void()> m_openShortcutSettings;
    QPointer<QMessageBox> m_takenNotice;
    QPointer<QMessageBox> m_noTrayNotice;
};
