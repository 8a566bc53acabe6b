#pragma once

#include "UI/Tray/StatusBarMenuController.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class AppState;
class ApplicationSession;
class GlobalShortcuts;
class SettingsAndHistoryWindows;
class StartupWork;

// Wires the running application, in this order: registers the window openers of the application state (a
// request made earlier opens its window now), writes the default shortcuts once and registers their handlers,
// creates the tray icon and its menu, then starts the start-up work (reopen pins, prune the history and write its
// index, reopen Quick Access thumbnails) as a task of its own. (The pin index is written at quit by the owner of
// the pins, before the worker pools drain.)
// Windows not built into this program are left out and their requests stay pending. Main thread only.
class AppCoordinator : public QObject
{
    Q_OBJECT
public:
    // Each may be null: its requests stay pending. They must outlive the coordinator.
    struct Windows
    {
        SettingsAndHistoryWindows* settingsAndHistory = nullptr;
        ApplicationSession* editors = nullptr;
    };

    // `startup`, when given, is started as a task of its own once the coordinator is built; it must outlive it.
    AppCoordinator(AppState& state, GlobalShortcuts& shortcuts, Windows windows, StartupWork* startup,
                   StatusBarMenuController::Parts menu, QObject* parent = nullptr);
    ~AppCoordinator() override;

    StatusBarMenuController* statusBarMenuController() const { return m_menu.get(); }
    // Whether the start-up work has run to its end.
    bool startupFinished() const { return m_startupFinished; }

signals:
    void startupWorkFinished();

private:
    void registerWindowOpeners();
    void registerShortcuts();
    QCoro::Task<> runStartupWork();

    AppState& m_state;
    GlobalShortcuts& m_shortcuts;
    Windows m_windows;
    StartupWork* m_startup;
    std::unique_ptr<StatusBarMenuController> m_menu;
    bool m_startupFinished = false;
};
