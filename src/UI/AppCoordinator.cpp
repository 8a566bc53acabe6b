#include "UI/AppCoordinator.h"

#include "App/AppState.h"
#include "App/ShortcutRegistration.h"
#include "Shortcuts/GlobalShortcuts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

AppCoordinator::AppCoordinator(AppState& state, GlobalShortcuts& shortcuts, Windows windows, StartupSteps startup,
                               StatusBarMenuController::Parts menu, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_shortcuts(shortcuts)
    , m_windows(std::move(windows))
    , m_startup(std::move(startup))
{
    registerWindowOpeners();
    registerShortcuts();
    m_menu = std::make_unique<StatusBarMenuController>(m_state, m_shortcuts, menu);
    QTimer::singleShot(0, this, [this] { runStartupWork(); });
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::registerWindowOpeners()
{
    // Callbacks hold the coordinator weakly: after it is gone they do nothing.
    const QPointer<AppCoordinator> self(this);
    if (m_windows.showAnnotationEditor)
        m_state.annotationEditorWindow.registerOpener([self](const std::monostate&) {
            if (self)
                self->m_windows.showAnnotationEditor();
        });
    if (m_windows.showVideoEditor)
        m_state.videoEditorWindow.registerOpener([self](const std::monostate&) {
            if (self)
                self->m_windows.showVideoEditor();
        });
    if (m_windows.showSettings)
        m_state.settingsWindow.registerOpener([self](const std::optional<QString>& tab) {
            if (self)
                self->m_windows.showSettings(tab);
        });
    if (m_windows.showHistory)
        m_state.historyWindow.registerOpener([self](const std::monostate&) {
            if (self)
                self->m_windows.showHistory();
        });
}

void AppCoordinator::registerShortcuts()
{
    ShortcutRegistration::setDefaultShortcutsIfNeeded(m_shortcuts.store());
    // The shortcuts go before the state: the session that owns them is made after it and goes first.
    ShortcutRegistration::registerAll(m_shortcuts, m_state);
}

QCoro::Task<> AppCoordinator::runStartupWork()
{
    const QPointer<AppCoordinator> self(this);
    if (m_startup.restoreOverlays) {
        // Failures inside are reported by the overlays themselves; the work simply goes on.
        co_await m_startup.restoreOverlays();
        if (!self)
            co_return;
    }
    m_startupFinished = true;
    emit startupWorkFinished();
}
