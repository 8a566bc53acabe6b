#pragma once

#include "App/SettingsTab.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class AppPreferences;
class ApplicationSession;
class CaptureHistoryStore;
class GlobalShortcuts;
class PlatformBackend;
class SettingsWindow;

// Opens the one settings window. The first request makes it on the tab asked for (General when none); later
// requests switch the open window to their tab and bring it forward, or only bring it forward. Closing releases
// the window with its tab history. While it is open, the settings file is watched: values another process (the
// command line, an editor) writes show at once, and nothing is written back that the person did not change.
// Main thread only.
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    // The application and the platform must outlive the controller. Nothing is watched when `settingsFile` is empty.
    SettingsWindowController(AppPreferences& preferences, GlobalShortcuts& shortcuts, CaptureHistoryStore& history,
                             ApplicationSession& application, PlatformBackend& platform, QString settingsFile,
                             QObject* parent = nullptr);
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
    ApplicationSession& m_application;
    PlatformBackend& m_platform;
    QString m_settingsFile;
    QPointer<SettingsWindow> m_window;
    QFileSystemWatcher m_watcher;
    QTimer m_reload;
};
