/*
 * Connects the application state's window requests and the global shortcuts to what serves them,
 * all from the constructor. The openers and the start-up coroutine each hold a weak pointer to the
 * coordinator and check it before acting. The windows behind the openers are plain pointers, so
 * they have to outlive it. The start-up coroutine begins on a later event loop turn, and ends by
 * setting a flag and emitting a signal.
 */
#include "UI/AppCoordinator.h"

#include "App/AppState.h"
#include "App/ShortcutRegistration.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "UI/ApplicationSession.h"
#include "UI/SettingsAndHistoryWindows.h"
#include "UI/StartupWork.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

AppCoordinator::AppCoordinator(AppState& state, GlobalShortcuts& shortcuts, Windows windows, StartupWork* startup,
                               StatusBarMenuController::Parts menu, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_shortcuts(shortcuts)
    , m_windows(windows)
    , m_startup(startup)
{
    registerWindowOpeners();
    registerShortcuts();
    m_menu = std::make_unique<StatusBarMenuController>(m_state, m_shortcuts, menu);
    // The zero timer lets the constructor return first, so a caller can still connect to
    // startupWorkFinished() even when there is no work to wait for.
    QTimer::singleShot(0, this, [this] { runStartupWork(); });
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::registerWindowOpeners()
{
    // Callbacks hold the coordinator weakly: after it is gone they do nothing.
    const QPointer<AppCoordinator> self(this);
    if (ApplicationSession* editors = m_windows.editors) {
        m_state.annotationEditorWindow.registerOpener([self, editors](const std::monostate&) {
            if (self)
                editors->showAnnotationEditor();
        });
        m_state.videoEditorWindow.registerOpener([self, editors](const std::monostate&) {
            if (self)
                editors->showVideoEditor();
        });
    }
    if (SettingsAndHistoryWindows* windows = m_windows.settingsAndHistory) {
        m_state.settingsWindow.registerOpener([self, windows](const std::optional<QString>& tab) {
            if (self)
                windows->showSettings(tab);
        });
        m_state.historyWindow.registerOpener([self, windows](const std::monostate&) {
            if (self)
                windows->showHistory();
        });
    }
}

void AppCoordinator::registerShortcuts()
{
    ShortcutRegistration::setDefaultShortcutsIfNeeded(m_shortcuts.store());
    // The shortcuts go before the state: the session that owns them is made after it and goes first.
    ShortcutRegistration::registerAll(m_shortcuts, m_state);
}

QCoro::Task<> AppCoordinator::runStartupWork()
{
    // The coroutine can resume after the coordinator is destroyed, so members may be touched after
    // the await only once this pointer has been checked.
    const QPointer<AppCoordinator> self(this);
    if (m_startup) {
        // Failures inside are reported by the overlays themselves; the work simply goes on.
        co_await m_startup->restoreOverlays();
        if (!self)
            co_return;
    }
    // Set before the signal, so a slot that asks startupFinished() already gets true.
    m_startupFinished = true;
    emit startupWorkFinished();
}
