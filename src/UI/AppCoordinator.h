#pragma once

#include "UI/Tray/StatusBarMenuController.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class GlobalShortcuts;

// Wires the running application, in this order: registers the window openers of the application state (a
// request made earlier opens its window now), writes the default shortcuts once and registers their handlers,
// creates the tray icon and its menu, then starts the start-up work (reopen pins, prune the history and write its
// index, reopen Quick Access thumbnails) as a task of its own. (The pin index is written at quit by the owner of
// the pins, before the worker pools drain.)
// Destinations not built into this program are left empty and their requests stay pending. Main thread only.
class AppCoordinator : public QObject
{
    Q_OBJECT
public:
    struct Windows
    {
        std::function<void()> showAnnotationEditor;
        std::function<void()> showVideoEditor;
        // The tab's raw value, or none for the window as it was.
        std::function<void(const std::optional<QString>& tab)> showSettings;
        std::function<void()> showHistory;
    };

    // Each step may be empty.
    struct StartupSteps
    {
        // Started as a task of its own once the coordinator is built: reopen the pins, prune the history and
        // write its index, reopen the Quick Access thumbnails, in that order.
        std::function<QCoro::Task<>()> restoreOverlays;
    };

    AppCoordinator(AppState& state, GlobalShortcuts& shortcuts, Windows windows, StartupSteps startup,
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
    StartupSteps m_startup;
    std::unique_ptr<StatusBarMenuController> m_menu;
    bool m_startupFinished = false;
};
