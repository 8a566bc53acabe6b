/*
 * Keeps at most one settings window and feeds it what it needs to draw its panes. A call to show()
 * either makes the window, with makePane() as the factory it calls for a tab's content, or
 * switches the one already open. Changes to the settings file travel from the watcher to a short
 * timer and from there to the preferences and the updater. The window, the watcher and the timer
 * share one thread and need no locks.
 */
#include "UI/Settings/SettingsWindowController.h"

#include "App/AppPreferences.h"
#include "App/UpdaterController.h"
#include "UI/ApplicationSession.h"
#include "UI/Settings/AboutSettingsPane.h"
#include "UI/Settings/GeneralSettingsPane.h"
#include "UI/Settings/HistorySettingsPane.h"
#include "UI/Settings/ScreenshotSettingsPane.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/Settings/ShortcutsSettingsPane.h"
#include "UI/Settings/StorageSettingsPane.h"
#include "UI/WindowInFront.h"

#include <QFileInfo>

SettingsWindowController::SettingsWindowController(AppPreferences& preferences, GlobalShortcuts& shortcuts,
                                                   CaptureHistoryStore& history, ApplicationSession& application,
                                                   PlatformBackend& platform, QString settingsFile, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_shortcuts(shortcuts)
    , m_history(history)
    , m_application(application)
    , m_platform(platform)
    , m_settingsFile(std::move(settingsFile))
{
    // The file is replaced as a whole at each write: one reload after a burst of events.
    m_reload.setSingleShot(true);
    // Each event starts the timer afresh, so the wait counts from the last one: events at 0, 20
    // and 40 ms give a single reload at 90 ms.
    m_reload.setInterval(50);
    connect(&m_reload, &QTimer::timeout, this, [this] {
        // QFileSystemWatcher drops a file that was removed or replaced, so the path is added again
        // first. Reading before watching could miss a write that falls between the two.
        watchSettingsFile();
        if (!m_window)
            return;
        m_preferences.reload();
        if (UpdaterController* updater = m_application.updater())
            updater->readFeedSetting();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_reload, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_reload, qOverload<>(&QTimer::start));
}

SettingsWindowController::~SettingsWindowController()
{
    // The window has no parent, so it is deleted here. Its destroyed handler uses m_watcher, which
    // still exists while this body runs.
    delete m_window;
}

SettingsWindow* SettingsWindowController::window() const
{
    return m_window.data();
}

void SettingsWindowController::show(std::optional<SettingsTab> tab)
{
    if (!m_window) {
        m_window = new SettingsWindow(tab.value_or(SettingsTab::general),
                                      [this](SettingsTab shown) { return makePane(shown); });
        // The updater may be absent. Where there is one, its present state is set by hand, since
        // the signal reports only later changes.
        if (UpdaterController* updater = m_application.updater()) {
            m_window->setUpdateAvailable(updater->updateAvailable());
            connect(updater, &UpdaterController::updateAvailableChanged, m_window, &SettingsWindow::setUpdateAvailable);
        }
        connect(m_window, &QObject::destroyed, this, [this] {
            if (!m_watcher.files().isEmpty())
                m_watcher.removePaths(m_watcher.files());
            if (!m_watcher.directories().isEmpty())
                m_watcher.removePaths(m_watcher.directories());
        });
        watchSettingsFile();
        // The file may have changed since the settings were read.
        m_preferences.reload();
        // Centred on the screen.
        m_window->show();
        // The frame's size is dependable only after the window is shown. A frame of 800 by 600 in
        // an available area of 1920 by 1040 at the origin is moved to 560, 220.
        if (const QScreen* screen = m_window->screen()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    } else if (tab) {
        m_window->selectTab(*tab);
    }
    WindowInFront::bring(m_window, m_platform);
}

QWidget* SettingsWindowController::makePane(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return new GeneralSettingsPane(m_preferences, [this] { m_application.showSetupGuide(); });
    case SettingsTab::screenshots:
        return new ScreenshotSettingsPane(m_preferences, [this] { return m_application.accessibilityTrusted(); });
    case SettingsTab::shortcuts:
        return new ShortcutsSettingsPane(m_shortcuts);
    case SettingsTab::history:
        return new HistorySettingsPane(m_preferences, m_history);
    case SettingsTab::storage:
        return new StorageSettingsPane(m_preferences);
    case SettingsTab::about:
        // Null when there is no updater, so the window's factory can return no pane for this tab.
        if (UpdaterController* updater = m_application.updater())
            return new AboutSettingsPane(*updater);
        return nullptr;
    }
    return nullptr;
}

void SettingsWindowController::watchSettingsFile()
{
    if (m_settingsFile.isEmpty())
        return;
    const QFileInfo file(m_settingsFile);
    if (file.exists() && !m_watcher.files().contains(file.absoluteFilePath()))
        m_watcher.addPath(file.absoluteFilePath());
    // The directory is watched as well, so that a file created later or put in place of the old
    // one is noticed.
    if (QFileInfo::exists(file.absolutePath()) && !m_watcher.directories().contains(file.absolutePath()))
        m_watcher.addPath(file.absolutePath());
}
