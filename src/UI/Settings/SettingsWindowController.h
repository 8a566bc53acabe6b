#pragma once

#include "App/SettingsTab.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class AppPreferences;
class CaptureHistoryStore;
class GlobalShortcuts;
class SettingsWindow;
class UpdaterController;

// Opens the one settings window. The first request makes it on the tab asked for (General when none); later
// requests switch the open window to their tab and bring it forward, or only bring it forward. Closing releases
// the window with its tab history. While it is open, the settings file is watched: values another process (the
// command line, an editor) writes show at once, and nothing is written back that the person did not change.
// Main thread only.
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        // The update checker, made on first use (the first opening of the window or of the tray menu).
        std::function<UpdaterController*()> updater;
        // Opens the first-run guide on its first page, or brings it forward.
        std::function<void()> showSetupGuide;
        // Whether auto-scrolling can post scroll-wheel events.
        std::function<bool()> accessibilityTrusted;
        // The settings file to watch; nothing is watched when empty.
        QString settingsFile;
    };

    SettingsWindowController(AppPreferences& preferences, GlobalShortcuts& shortcuts,
                             CaptureHistoryStore& history, Services services, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    void show(std::optional<SettingsTab> tab = std::nullopt);
    // The open window, or null.
    SettingsWindow* window() const;

private:
    QWidget* makePane(SettingsTab tab);
    void watchSettingsFile();

    AppPreferences& m_preferences;
    GlobalShortcuts& m_shortcuts;
    CaptureHistoryStore& m_history;
    Services m_services;
    QPointer<SettingsWindow> m_window;
    QFileSystemWatcher m_watcher;
    QTimer m_reload;
};
