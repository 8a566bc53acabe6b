#include "UI/Tray/StatusBarMenuController.h"

#include "App/AppState.h"
#include "App/UpdaterController.h"
#include "Platform/BundleInfo.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Pins/RecentlyClosedPins.h"
#include "UI/Tray/MenuSymbols.h"
#include "UI/Tray/StatusMenuApplication.h"
#include "Utilities/L10n.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

using StatusMenuLayout::Action;

StatusBarMenuController::StatusBarMenuController(AppState& state, GlobalShortcuts& shortcuts, Parts parts,
                                                 QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_shortcuts(shortcuts)
    , m_parts(parts)
    , m_menu(new QMenu)
    , m_trayIcon(new QSystemTrayIcon(this))
{
    build();
    connect(m_menu, &QMenu::aboutToShow, this, &StatusBarMenuController::menuWillOpen);
    connect(m_menu, &QMenu::aboutToHide, this, &StatusBarMenuController::menuDidClose);
    connect(&m_shortcuts.store(), &SystemShortcutStore::shortcutChanged, this,
            &StatusBarMenuController::refreshShortcutTexts);
    connect(&m_shortcuts, &GlobalShortcuts::stateChanged, this, &StatusBarMenuController::refreshShortcutTexts);
    connect(&m_state, &AppState::isCapturingChanged, this, &StatusBarMenuController::refreshStates);
    connect(&m_state, &AppState::isRecordingChanged, this, &StatusBarMenuController::refreshStates);
    m_trayIcon->setIcon(QIcon::fromTheme(BundleInfo::identifier, QIcon(QStringLiteral(":/icons/vellumix.svg"))));
    m_trayIcon->setToolTip(BundleInfo::displayName);
    m_trayIcon->setContextMenu(m_menu);
    // A left click opens the same menu (the context menu alone needs a right click on XEmbed trays). A click soon
    // after the last one on the icon comes as a double click, even when the menu that click opened has closed since.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        const bool leftClick = reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
        if (leftClick && !m_menu->isVisible())
            m_menu->popup(popupPosition());
    });
    refreshStates();
    m_trayIcon->show();
}

QPoint StatusBarMenuController::popupPosition() const
{
    // Beside the icon, never over it: a second click on the icon must not land on a row.
    const QRect icon = m_trayIcon->geometry();
    if (icon.isEmpty())
        return QCursor::pos();  // a host that does not tell where the icon is
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid() && icon.center().y() > area.center().y())
        return QPoint(icon.left(), icon.top() - m_menu->sizeHint().height());
    return icon.bottomLeft() + QPoint(0, 1);
}

StatusBarMenuController::~StatusBarMenuController()
{
    delete m_menu;
}

void StatusBarMenuController::build()
{
    for (const StatusMenuLayout::Row& row : StatusMenuLayout::rows()) {
        QAction* action = nullptr;
        if (row.isSeparator()) {
            action = m_menu->addSeparator();
        } else {
            action = m_menu->addAction(rowText(row));
            if (!row.symbol.isEmpty())
                action->setIcon(MenuSymbols::icon(row.symbol));
            m_actions.insert(row.action, action);
            if (row.action == Action::quit) {
                action->setObjectName(QStringLiteral("quitAction"));
                // The longer name, for tray hosts and readers that show a row's description.
                action->setToolTip(L10n::tr("Quit Vellumix"));
            }
            connect(action, &QAction::triggered, this, [this, which = row.action] { trigger(which); });
        }
        action->setVisible(!row.updateRow && !row.recordingRow);
        m_rows << action;
    }
}

QString StatusBarMenuController::rowText(const StatusMenuLayout::Row& row) const
{
    const QString title = L10n::translated(QString::fromUtf8(row.title));
    // Where the session lets no program take keys for the whole desktop (sway), no key does what a row says.
    QString keys = row.shortcut && m_shortcuts.isAvailable() ? m_shortcuts.displayText(*row.shortcut) : QString();
    // Pressing a combination that another program holds does nothing here: the row says so.
    if (row.shortcut && !keys.isEmpty()
        && m_shortcuts.state(*row.shortcut) == GlobalShortcuts::State::heldByAnotherProgram)
        keys = L10n::tr("%1 (taken)", {keys});
    // The text after a tab is drawn in the menu's shortcut column.
    return keys.isEmpty() ? title : title + QLatin1Char('\t') + keys;
}

void StatusBarMenuController::refreshShortcutTexts()
{
    const QList<StatusMenuLayout::Row>& rows = StatusMenuLayout::rows();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (rows[index].shortcut)
            m_rows[index]->setText(rowText(rows[index]));
    }
}

void StatusBarMenuController::menuWillOpen()
{
    followWindowPalette();
    // A key freed since it was found taken works from now on, and its row says so as the menu opens.
    m_shortcuts.retryTaken();
    m_shortcuts.disable(StatusMenuLayout::suspendedShortcuts());
    if (m_parts.application)
        m_updater = m_parts.application->updater();
    // The update row follows each check as it ends, not only at the next opening.
    if (m_updater)
        connect(m_updater, &UpdaterController::updateAvailableChanged, this, &StatusBarMenuController::refreshStates,
                Qt::UniqueConnection);
    refreshStates();
}

void StatusBarMenuController::followWindowPalette()
{
    // A desktop theme may give menus colours of their own (dark menus beside light windows): the tray menu, the
    // one part of us a person sees before any window, looks like our windows. Every colour is set, so none comes
    // from the theme's menu colours; read at each opening, so a changed theme is followed.
    const QPalette windows = QApplication::palette();
    QPalette menu;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                menu.setBrush(g, r, windows.brush(g, r));
        }
    }
    m_menu->setPalette(menu);
}

void StatusBarMenuController::refreshStates()
{
    const StatusMenuLayout::Inputs inputs{
        m_state.isCapturing(), m_state.isRecording(), m_updater && m_updater->updateAvailable(),
        m_parts.pins && m_parts.pins->hasRecentlyClosedPin(), m_parts.windowsCanBeCaptured};
    const QList<StatusMenuLayout::Row>& rows = StatusMenuLayout::rows();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        m_rows[index]->setEnabled(StatusMenuLayout::isEnabled(rows[index], inputs));
        m_rows[index]->setVisible(StatusMenuLayout::isVisible(rows[index], inputs));
    }
}

void StatusBarMenuController::menuDidClose()
{
    m_shortcuts.enable(StatusMenuLayout::suspendedShortcuts());
}

void StatusBarMenuController::trigger(Action action)
{
    switch (action) {
    case Action::none:
        break;
    case Action::installUpdate:
        if (UpdaterController* updater = m_parts.application ? m_parts.application->updater() : nullptr)
            updater->checkForUpdates();
        break;
    case Action::captureAllInOne:
        m_state.startAllInOneCapture();
        break;
    case Action::capturePreviousArea:
        m_state.replayLastCapture();
        break;
    case Action::captureFullScreen:
        m_state.startCapture(CaptureMode::fullscreen);
        break;
    case Action::captureArea:
        m_state.startCapture(CaptureMode::area);
        break;
    case Action::captureWindow:
        m_state.startCapture(CaptureMode::window);
        break;
    case Action::captureScrolling:
        m_state.startCapture(CaptureMode::scrolling);
        break;
    case Action::recordVideo:
        m_state.startRecording();
        break;
    case Action::stopRecording:
        m_state.stopRecording();
        break;
    case Action::openHistory:
        m_state.historyWindow.request();
        break;
    case Action::restoreRecentlyClosed:
        if (m_parts.pins)
            m_parts.pins->restoreRecentlyClosedPin();
        break;
    case Action::openSettings:
        m_state.settingsWindow.request(std::nullopt);
        break;
    case Action::quit:
        if (m_parts.application)
            m_parts.application->quitAsked();
        break;
    }
}
