#include "UI/ApplicationSession.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/SettingsTab.h"
#include "App/ShortcutRegistration.h"
#include "App/UpdaterController.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "History/CaptureHistoryStore.h"
#include "History/PinStore.h"
#include "Platform/AppPaths.h"
#include "Platform/BundleInfo.h"
#include "Platform/CommandRunner.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/OwnTemporaryFiles.h"
#include "Platform/PlatformBackend.h"
#include "Platform/SyntheticPointer.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "Storage/ExportManager.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/Editor/AnnotationEditorPresenter.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/History/CaptureHistoryStandardOutputs.h"
#include "UI/History/CaptureHistoryWindowController.h"
#include "UI/Onboarding/ApplicationOnboardingDesktop.h"
#include "UI/Onboarding/OnboardingPresenter.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/Settings/ShortcutTitles.h"
#include "UI/SettingsKeyFilter.h"
#include "UI/StateEditorRoute.h"
#include "UI/Tray/StartupNotices.h"
#include "UI/Updates/NetworkUpdaterServices.h"
#include "UI/VideoEditor/VideoEditorPresenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

ApplicationSession::ApplicationSession(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // Only now may the stored pins and history be read: an instance this one replaced has ended and written them.
    m_parts.overlays.loadStores();
    // What killed writes of ours left in the other folders we write through hidden files (the stores sweep theirs).
    for (const QString& folder : {AppPaths::configDirectory(), ExportManager::temporaryDragFolder(),
                                  QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)}) {
        if (!folder.isEmpty())
            OwnTemporaryFiles::removeStale(folder);
    }
    m_shortcutStore = std::make_unique<SystemShortcutStore>(m_parts.defaults, &ShortcutRegistration::defaultShortcut);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_shortcutStore, m_parts.platform.createGlobalKeyGrabber());
    m_shortcuts->setTitles(&ShortcutTitles::title);
    // Someone who freed a key another program held (in the desktop's own settings) then turns to one of our windows.
    connect(qApp, &QGuiApplication::focusWindowChanged, m_shortcuts.get(), [this](QWindow* focused) {
        if (focused)
            m_shortcuts->retryTaken();
    });
    makeHistoryWindow();
    makeSettingsAndGuide();
    makeCoordinator();
    // Keys another program holds, and a desktop without a tray, are told on screen.
    m_notices = std::make_unique<StartupNotices>(m_parts.defaults, *m_shortcuts, [this] {
        showSettings(SettingsTab(SettingsTab::shortcuts).rawValue());
    });
    // A first run (or one that stopped half way) goes through the guide, once start-up has settled. Taken keys
    // are named after it, since it asks about the shortcuts first.
    QTimer::singleShot(0, this, [this] {
        if (!m_onboarding->presentIfNeeded()) {
            m_notices->showTakenShortcuts();
            return;
        }
        connect(m_onboarding.get(), &OnboardingPresenter::windowClosed, m_notices.get(),
                &StartupNotices::showTakenShortcuts, Qt::SingleShotConnection);
    });
}

ApplicationSession::~ApplicationSession() = default;

void ApplicationSession::makeHistoryWindow()
{
    CaptureHistoryActions actions;
    // Open and Annotate: the edited image becomes the last capture and the history stays as it is.
    actions.editor = StateEditorRoute::through(m_parts.state);
    actions.outputs = std::make_shared<CaptureHistoryStandardOutputs>(m_parts.alerts, m_parts.output.writer,
                                                                      m_parts.output.encoder);
    actions.pins = &m_parts.overlays.pins();
    m_historyWindow = std::make_unique<CaptureHistoryWindowController>(m_parts.overlays.history(), m_parts.preferences,
                                                                       m_parts.defaults, std::move(actions),
                                                                       m_parts.platform);
}

void ApplicationSession::makeCoordinator()
{
    m_coordinator = std::make_unique<AppCoordinator>(m_parts.state, *m_shortcuts, AppCoordinator::Windows {this, this},
                                                     this, StatusBarMenuController::Parts {this, &m_parts.overlays.pins(),
                                                                                         m_parts.platform.listsWindows()});
    // Tray hosts that never say the menu opens still see the row follow the recently closed pins.
    connect(&m_parts.overlays.pinStore(), &PinStore::indexChanged, m_coordinator->statusBarMenuController(),
            &StatusBarMenuController::refreshStates);
}

QCoro::Task<> ApplicationSession::restoreOverlays()
{
    ThumbnailPresenter::ActionProvider restoredActions =
        [state = QPointer<AppState>(&m_parts.state), flows = &m_parts.captureFlows,
         route = StateEditorRoute::through(m_parts.state)](const CaptureHistoryItem&) {
            CaptureFlowController* flow = StateEditorRoute::captureFlowOf(state.data(), *flows);
            return flow ? flow->quickAccessActions(route) : nullptr;
        };
    return m_parts.overlays.restoreAtLaunch(restoredActions);
}

void ApplicationSession::showHistory()
{
    m_historyWindow->showWindow();
}

void ApplicationSession::showVideoEditor()
{
    if (!m_videoEditor)
        m_videoEditor = std::make_unique<VideoEditorPresenter>(m_parts.state.videoEditorSessions(), m_parts.media,
                                                               m_parts.alerts);
    m_videoEditor->showWindow();
}

void ApplicationSession::showAnnotationEditor()
{
    if (std::optional<AppState::AnnotationSession> session = m_parts.state.takeAnnotationSession())
        m_parts.editor.present(session->image, std::move(session->completion));
}

void ApplicationSession::makeSettingsAndGuide()
{
    // The desktop's screenshot keys and its keyboard settings, asked only when the guide needs them.
    m_onboardingDesktop = std::make_unique<ApplicationOnboardingDesktop>(m_parts.platform, *m_shortcuts,
                                                                         std::shared_ptr<CommandRunner>(CommandRunner::processes()),
                                                                         m_parts.alerts, [this] {
                                                                             showSettings(SettingsTab(SettingsTab::shortcuts).rawValue());
                                                                         });
    m_onboarding = std::make_unique<OnboardingPresenter>(m_parts.defaults, m_parts.preferences, *m_shortcutStore,
                                                         *m_onboardingDesktop, *m_onboardingDesktop, m_parts.platform);

    m_settingsWindow = std::make_unique<SettingsWindowController>(m_parts.preferences, *m_shortcuts,
                                                                  m_parts.overlays.history(), *this, m_parts.platform,
                                                                  UserDefaults::standardFilePath());
    m_settingsKey = std::make_unique<SettingsKeyFilter>([this] { showSettings(std::nullopt); });
    QCoreApplication::instance()->installEventFilter(m_settingsKey.get());
}

void ApplicationSession::showSettings(const std::optional<QString>& tab)
{
    std::optional<SettingsTab> named;
    if (tab)
        named = SettingsTab::fromRawValue(*tab);
    m_settingsWindow->show(named);
}

void ApplicationSession::showSetupGuide()
{
    m_onboarding->show(OnboardingStep::welcome);
}

bool ApplicationSession::accessibilityTrusted()
{
    return m_parts.platform.syntheticPointer().canPostEvents();
}

void ApplicationSession::quitAsked()
{
    m_parts.quit(ApplicationQuit::Kind::asked);
}

UpdaterController* ApplicationSession::updater()
{
    if (!m_updater) {
        m_updaterServices = std::make_unique<NetworkUpdaterServices>();
        m_updater = std::make_unique<UpdaterController>(m_parts.defaults, BundleInfo::shortVersion,
                                                        m_updaterServices.get());
    }
    return m_updater.get();
}
