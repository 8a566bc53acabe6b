#pragma once

#include "App/StatusMenuLayout.h"
#include "support/X11Windows.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The real application as a person runs it: the built `vellumix` started as its own process in the test's X
// session, with a home folder of its own (settings, pins, history, Desktop and Pictures inside it), driven from
// outside with xdotool and looked at through the X server. Nothing is injected: what a test sees is what a person
// would see or find on disk. Another AppProcess made over the same home is the same user's next launch.
class AppProcess
{
public:
    // A fresh home.
    AppProcess();
    explicit AppProcess(std::shared_ptr<QTemporaryDir> home);
    // Ends a process still running (SIGTERM, then SIGKILL after a while).
    ~AppProcess();

    std::shared_ptr<QTemporaryDir> home() const { return m_home; }
    QString homePath() const { return m_home->path(); }
    QString configDir() const;     // the application's settings folder
    QString settingsPath() const;  // its defaults.json
    QString dataDir() const;       // the application's data folder (Pins, the history)
    QString desktopDir() const;
    QString picturesDir() const;
    // What the launch gets: this process's environment with the home's folders; add to it before start().
    QProcessEnvironment& environment() { return m_environment; }
    // The folder the launch starts in (the home by default), as a terminal's current folder is; set before start().
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }

    // The first-run guide opens at a launch only after this is called: otherwise each launch marks it as done in
    // the settings (when the file is absent or a JSON object), so it does not cover what other tests look at.
    void allowFirstRunGuide() { m_firstRunGuide = true; }

    // Launches with `arguments` and waits until the tray icon shows in the session's tray host.
    bool start(const QStringList& arguments = {});
    // Launches without waiting for anything.
    bool launch(const QStringList& arguments = {});
    // `vellumix '<link>'` run by the same user, as a desktop passes a clicked link: true once that launch handed the
    // link to this running application and exited with 0 (a test failure with the launch's log when it did not).
    bool sendLink(const QString& link) const;
    bool isRunning() const;
    qint64 pid() const { return m_pid; }
    bool waitForExit(int timeoutMs = 15000);
    int exitCode() const;
    bool crashed() const;
    // SIGTERM, as logging out does; waits for the exit.
    bool terminate();
    // The process's running children whose program is `program` (its file name), such as the area tool.
    QList<qint64> children(const QString& program) const;
    // Whether this process holds the session-bus name of the single instance (it has claimed the session).
    bool ownsInstanceName() const;
    // What the process wrote on stderr so far (its log when no journal runs).
    QString log() const;
    bool waitForLog(const QString& text, int timeoutMs = 10000) const;

    // The tray icon's window in the tray host, if it is viewable there.
    std::optional<X11Window> trayIcon() const;
    bool waitForTrayIcon(int timeoutMs = 15000) const;
    // Clicks the tray icon; true once the menu shows and takes the keys.
    bool openTrayMenu();
    // Opens the menu and takes the row for `action` with the keyboard, as a person would. `state` says which rows
    // are enabled now (a recently closed pin, a capture under way).
    bool chooseTrayRow(StatusMenuLayout::Action action, const StatusMenuLayout::Inputs& state = {});
    // Chooses a row of the open tray menu with the keyboard, as chooseTrayRow does after opening it.
    static bool chooseOpenMenuRow(StatusMenuLayout::Action action, const StatusMenuLayout::Inputs& state = {});
    // Tray > Quit, then waits for the process to end.
    bool quitThroughTray();

    // The process's viewable windows now, and waiting for some.
    QList<X11Window> windows(const std::function<bool(const X11Window&)>& accept = {}) const;
    QList<X11Window> waitForWindows(const std::function<bool(const QList<X11Window>&)>& enough,
                                    int timeoutMs = 10000) const;
    std::optional<X11Window> waitForWindowTitled(const QString& title, int timeoutMs = 10000) const;
    bool hasWindowTitled(const QString& title) const;
    // Closes the window titled `title` (a warning) with Return, once it has the keyboard; true once it is gone.
    bool closeWithReturn(const QString& title) const;
    // The viewable windows of the programs the process started (the screenshot tool's overlay).
    QList<X11Window> childWindows(const std::function<bool(const X11Window&)>& accept = {}) const;
    // Every running process the process started, whatever its program.
    QList<qint64> allChildren() const;
    // The full images of the capture history, oldest first (null where a file is not written yet).
    QList<QImage> historyImages() const;

private:
    std::shared_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QString m_logPath;
    QString m_workingDirectory;
    qint64 m_pid = 0;
    bool m_firstRunGuide = false;
};

// Synthetic input and the X session's tools, run while this process's event loop keeps going.
namespace Desktop {

bool xdotool(const QStringList& arguments);
bool key(const QString& keys);  // "Return", "ctrl+s", "shift+Print"
// Gives the keyboard's focus to `window`, as a window manager does, and presses Escape in the same breath: the server
// has sent the key on before any program could answer the focus's move.
bool escapeRightAfterFocusMovesTo(uint32_t window);
bool type(const QString& text);
bool click(const QPoint& at, int button = 1);
bool doubleClick(const QPoint& at);
bool drag(const QPoint& from, const QPoint& to);
// The root window as an image (what a person sees), read by ScreenReader.
QImage screenshot();
// Only `area` of the root window: a check repeated while the application works reads this much and leaves the
// X server free for the drawing it waits on.
QImage screenshot(const QRect& area);
// The text the reader of `vellumix capture-text` recognises in `image`, enlarged `enlargement` times first (small
// screen text reads more reliably at twice its size); empty when it found none. A wait reads the same look again and
// again: the text of the last picture read is kept, and the same pixels are not read twice in a row.
QString readText(const QImage& image, int enlargement = 2);
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Waits until the screen shows something else in `area` than `before` (taken from screenshot() before the action
// that changes it): a hover layer fading in, a window painting itself.
bool waitUntilChanged(const QRect& area, const QImage& before, int timeoutMs = 10000);
// Moves the pointer to the middle of `area` and waits until the screen there changes, as a window's hover layer
// shows (a thumbnail's buttons fading in). The pointer must come from outside `area`.
bool hover(const QRect& area, int timeoutMs = 10000);
// Waits until the keyboard's focus is in `window` (or a window inside it), so that keys go there.
bool waitUntilFocused(uint32_t window, int timeoutMs = 10000);
// Waits until the keyboard's focus has left `window` and the windows inside it, as it does some time after the window
// is minimized: a window manager moves it on in its own time.
bool waitUntilFocusLeft(uint32_t window, int timeoutMs = 10000);
// Asks the window manager to activate `window` until the keyboard's focus is in it: on a busy machine one request
// can go unanswered for longer than xdotool's own wait.
bool focus(uint32_t window, int timeoutMs = 30000);
// Waits until a program holds the keyboard, as the capture overlay does once it takes the input and a menu once it
// shows. It asks by trying to take the keyboard for an instant, released in the same breath, so that a grab made
// just then still finds the keyboard free.
bool waitUntilInputTaken(int timeoutMs = 10000);
// Lets time pass: only for what a test measures in time itself (a hold, an interval, a recording's length).
void pause(int milliseconds);

}  // namespace Desktop
