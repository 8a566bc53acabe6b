#pragma once

#include "App/StatusMenuLayout.h"

#include <QHash>
#include <QObject>

class AppState;
class GlobalShortcuts;
class QAction;
class QMenu;
class QSystemTrayIcon;
class RecentlyClosedPins;
class StatusMenuApplication;
class UpdaterController;

// The tray icon and its menu (the rows of StatusMenuLayout). The menu is built once; each opening suspends the
// global shortcuts and refreshes which rows are enabled and shown, each closing resumes the shortcuts. A row
// shows the combination of its global shortcut as text only, so the menu itself takes no keys, marked as taken
// while another program holds it. Main thread only.
class StatusBarMenuController : public QObject
{
    Q_OBJECT
public:
    // Each may be null: then the update row stays hidden, Quit does nothing and the pin row stays disabled.
    struct Parts
    {
        StatusMenuApplication* application = nullptr;
        RecentlyClosedPins* pins = nullptr;
        // False where the desktop shows no program the others' windows: Capture Window would always fail.
        bool windowsCanBeCaptured = true;
    };

    // The Settings and Open History rows ask the state for their windows.
    StatusBarMenuController(AppState& state, GlobalShortcuts& shortcuts, Parts parts, QObject* parent = nullptr);
    ~StatusBarMenuController() override;

    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QMenu* menu() const { return m_menu; }
    QAction* action(StatusMenuLayout::Action action) const { return m_actions.value(action); }
    QList<QAction*> rowActions() const { return m_rows; }

    // What an opening and a closing of the menu do; public so the states can be checked without a tray host.
    void menuWillOpen();
    void menuDidClose();
    // Sets which rows are enabled and shown, as an opening does, without touching the shortcuts. Some tray hosts
    // never tell that the menu opens, so state changes are pushed into the rows too. The updater is only read
    // once an opening has made it.
    void refreshStates();

private:
    void build();
    QPoint popupPosition() const;
    void trigger(StatusMenuLayout::Action action);
    void followWindowPalette();
    void refreshShortcutTexts();
    QString rowText(const StatusMenuLayout::Row& row) const;

    AppState& m_state;
    GlobalShortcuts& m_shortcuts;
    Parts m_parts;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QList<QAction*> m_rows;  // one per row of the layout, separators included
    QHash<StatusMenuLayout::Action, QAction*> m_actions;
    UpdaterController* m_updater = nullptr;
};
