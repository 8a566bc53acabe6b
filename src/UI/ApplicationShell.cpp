#include "UI/ApplicationShell.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/InstanceClaim.h"
#include "App/SettingsTab.h"
#include "App/ShortcutRegistration.h"
#include "App/SystemScreenshotShortcuts.h"
#include "App/UpdateCheckOutcome.h"
#include "App/UpdaterController.h"
#include "History/CaptureHistoryStore.h"
#include "History/PinStore.h"
#include "Platform/BundleInfo.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/AppRelauncher.h"
#include "Platform/CommandRunner.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaModule.h"
#include "Platform/AppPaths.h"
#include "Platform/OwnTemporaryFiles.h"
#include "Platform/PlatformBackend.h"
#include "Platform/SyntheticPointer.h"
#include "Platform/UserDefaults.h"
#include "Platform/SessionBusInstance.h"
#include "Platform/WebDocumentReader.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "Storage/ExportManager.h"
#include "Utilities/L10n.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/Editor/AnnotationEditorPresenter.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/History/CaptureHistoryStandardActions.h"
#include "UI/History/CaptureHistoryWindowController.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Settings/ShortcutTitles.h"
#include "UI/Tray/StartupNotices.h"
#include "UI/Onboarding/OnboardingPresenter.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/SettingsKeyFilter.h"
#include "UI/VideoEditor/VideoEditorPresenter.h"
#include "UI/Updates/UpdateWindowPresenter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

// Stores the image, then says so (whether or not the history took it: the quit goes on either way).
QCoro::Task<> keepInHistory(const std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()>& storeImage,
                            const std::function<void()>& whenKept)
{
    // Copied before the first suspension: the caller's arguments are gone by then.
    const auto store = storeImage;
    const auto kept = whenKept;
    const std::optional<CaptureHistoryItem> item = co_await store();
    if (!item)
        qCWarning(lcApp) << "The annotations kept at quit could not be written to the history";
    kept();
}

}  // namespace

bool ApplicationShell::deliverToRunningInstance(const LaunchArguments& launch)
{
    if (!launch.deliversLinkOnly)
        return false;
    return SessionBusInstance::forwardLinks(launch.urls, BundleInfo::identifier)
           == SessionBusInstance::Delivery::delivered;
}

ApplicationShell::ApplicationShell(LaunchArguments launch, PlatformBackend& platform, UserDefaults& defaults,
                                   AppPreferences& preferences, FloatingOverlayServices& overlays,
                                   AlertPresenter& alerts, AnnotationEditorPresenter& editor, ImageOutput output,
                                   AppState::FlowFactories flows, RestoredThumbnailActions restoredThumbnailActions,
                                   QObject* parent)
    : QObject(parent)
    , m_launch(std::move(launch))
    , m_platform(platform)
    , m_defaults(defaults)
    , m_preferences(preferences)
    , m_overlays(overlays)
    , m_alerts(alerts)
    , m_editor(editor)
    , m_output(std::move(output))
    , m_quit(new ApplicationQuit(this))
{
    m_restoredThumbnailActions = std::move(restoredThumbnailActions);
    m_state = std::make_unique<AppState>(m_preferences, std::move(flows));
    makeQuitSteps();
    QTimer::singleShot(0, this, [this] { postLinks(m_launch.urls); });
    claimInstance();
}

ApplicationShell::~ApplicationShell()
{
    delete m_coordinator;
}

void ApplicationShell::claimInstance()
{
    if (!SessionBusInstance::isBusAvailable()) {
        qCWarning(lcApp) << "No session bus: running without the single-instance guard";
        startCoordinator();
        return;
    }
    m_instance = new SessionBusInstance(BundleInfo::identifier, this);
    const auto quitSoon = [this] {
        QTimer::singleShot(0, this, [this] { quit(ApplicationQuit::Kind::unattended); });
    };
    connect(m_instance, &SessionBusInstance::nameLost, this, [quitSoon] {
        qCInfo(lcApp) << "A newer instance started: quitting";
        quitSoon();
    });
    connect(m_instance, &SessionBusInstance::claimReceived, this, [quitSoon](const QVariantMap& claim) {
        if (InstanceClaim::endsInstance(claim, QCoreApplication::applicationPid()))
            quitSoon();
    });
    connect(m_instance, &SessionBusInstance::openRequested, this, &ApplicationShell::postLinks);
    connect(m_instance, &SessionBusInstance::actionRequested, this, [this](const QString& action) {
        if (action == QLatin1String("quit"))
            QTimer::singleShot(0, this, [this] { quit(ApplicationQuit::Kind::unattended); });
        else if (action == QLatin1String("open-history"))
            m_state->historyWindow.request();
        else if (action == QLatin1String("open-settings"))
            m_state->settingsWindow.request(std::nullopt);
    });
    if (!m_instance->claim()) {
        startCoordinator();
        return;
    }
    m_instance->broadcastClaim(InstanceClaim::make(QCoreApplication::applicationPid()));
    m_instance->whenPredecessorEnded(std::chrono::milliseconds(predecessorWaitMs), [this](bool) {
        // A launch that claimed right after this one has taken over: this instance only quits.
        if (m_instance->ownsName())
            startCoordinator();
    });
}

void ApplicationShell::startCoordinator()
{
    // Only now may the stored pins and history be read: an instance this one replaced has ended and written them.
    m_overlays.loadStores();
    // What killed writes of ours left in the other folders we write through hidden files (the stores sweep theirs).
    for (const QString& folder : {AppPaths::configDirectory(), ExportManager::temporaryDragFolder(),
                                  QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)}) {
        if (!folder.isEmpty())
            OwnTemporaryFiles::removeStale(folder);
    }
    m_shortcutStore = std::make_unique<SystemShortcutStore>(m_defaults, &ShortcutRegistration::defaultShortcut);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_shortcutStore, m_platform.createGlobalKeyGrabber());
    m_shortcuts->setTitles(&ShortcutTitles::title);
    CaptureHistoryActions historyActions = CaptureHistoryStandardActions::make(m_alerts, m_output.writer, m_output.encoder);
    // Open and Annotate: the edited image becomes the last capture and the history stays as it is.
    historyActions.presentInEditor = [route = editorRoute()](const QImage& image) { route.annotate(image); };
    PinnedScreenshotPresenter* pins = &m_overlays.pins();
    historyActions.pin = [pins](const QImage& image, const QString& itemID) { pins->pin(image, itemID, true); };
    historyActions.unpin = [pins](const QString& itemID) { pins->unpin(itemID); };
    m_historyWindow = std::make_unique<CaptureHistoryWindowController>(m_overlays.history(), m_preferences, m_defaults,
                                                                       std::move(historyActions));

    AppCoordinator::Windows windows;
    windows.showAnnotationEditor = [this] { showAnnotationEditor(); };
    makeSettingsAndGuide();
    windows.showSettings = [this](const std::optional<QString>& tab) { showSettings(tab); };
    windows.showHistory = [this] { m_historyWindow->showWindow(); };
    windows.showVideoEditor = [this] { showVideoEditor(); };
    AppCoordinator::StartupSteps startup;
    // Pins first, then the history's retention (its index written whatever it removed), then the thumbnails.
    startup.restoreOverlays = [this] {
        ThumbnailPresenter::ActionProvider restoredActions;
        if (m_restoredThumbnailActions) {
            restoredActions = [actionsFor = m_restoredThumbnailActions, route = editorRoute()](const CaptureHistoryItem&) {
                return actionsFor(route);
            };
        }
        return m_overlays.restoreAtLaunch(restoredActions);
    };
    StatusBarMenuController::Services menu;
    menu.quit = [this] { quit(ApplicationQuit::Kind::asked); };
    menu.updater = [this] { return updater(); };
    menu.hasRecentlyClosedPin = [this] { return !m_overlays.pinStore().index().recentlyClosed.isEmpty(); };
    menu.restoreRecentlyClosedPin = [this] { m_overlays.pins().restoreMostRecentlyClosed(); };
    m_coordinator = new AppCoordinator(*m_state, *m_shortcuts, std::move(windows), std::move(startup), std::move(menu));
    // Tray hosts that never say the menu opens still see the row follow the recently closed pins.
    connect(&m_overlays.pinStore(), &PinStore::indexChanged, m_coordinator->statusBarMenuController(),
            &StatusBarMenuController::refreshStates);
    // Keys another program holds, and a desktop without a tray, are told on screen.
    m_notices = std::make_unique<StartupNotices>(m_defaults, *m_shortcuts, [this] {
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
    emit started();
}

CapturedImageActions::AnnotationRoute ApplicationShell::editorRoute() const
{
    // Held weakly: windows and thumbnails may outlive the state at quit.
    const QPointer<AppState> state(m_state.get());
    CapturedImageActions::AnnotationRoute route;
    route.openEditor = [state](const QImage& image, std::function<void(const QImage&)> completion) {
        if (state)
            state->presentAnnotationEditor(image, std::move(completion));
    };
    route.deliver = [state](const QImage& edited) {
        if (state)
            state->setLastCapture(edited);
    };
    return route;
}

void ApplicationShell::quit(ApplicationQuit::Kind kind)
{
    m_quit->request(kind);
}

void ApplicationShell::makeQuitSteps()
{
    // Unsaved annotations kept at quit become the history's newest item, offered again as a thumbnail at the
    // next launch: where a person looks for the last screenshot.
    CaptureHistoryStore* history = &m_overlays.history();
    AppPreferences* preferences = &m_preferences;
    AnnotationEditorPresenter::KeepImage keep = [history, preferences](const QImage& image, std::function<void()> kept) {
        std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()> store = [history, preferences, image] {
            return history->addQuickAccessItem(image, preferences->historyMaxCount(), preferences->historyMaxAgeDays());
        };
        keepInHistory(store, kept);
    };
    m_quit->addStep([this, keep](ApplicationQuit::Kind kind, std::function<void(bool)> proceed) {
        m_editor.prepareForQuit(kind == ApplicationQuit::Kind::asked, keep, std::move(proceed));
    });
}

void ApplicationShell::showVideoEditor()
{
    if (!m_videoEditor) {
        m_videoEditorMedia = std::make_unique<MediaModule>();
        m_videoEditor = std::make_unique<VideoEditorPresenter>(m_state->videoEditorSessions(), *m_videoEditorMedia, m_alerts);
    }
    m_videoEditor->showWindow();
}

void ApplicationShell::showAnnotationEditor()
{
    if (std::optional<AppState::AnnotationSession> session = m_state->takeAnnotationSession())
        m_editor.present(session->image, std::move(session->completion));
}

void ApplicationShell::makeSettingsAndGuide()
{
    // The desktop's screenshot keys and its keyboard settings, asked only when the guide needs them.
    auto systemShortcuts = [commands = std::shared_ptr<CommandRunner>(CommandRunner::processes())] {
        return SystemScreenshotShortcuts(*commands, DesktopSessions::current());
    };
    OnboardingCoordinator::Services guide;
    guide.screenCaptureGranted = [this] { return m_platform.screenCaptureGranted(); };
    guide.systemShortcutsEnabled = [systemShortcuts] { return systemShortcuts().anyEnabled(); };
    guide.shortcutTaken = [this](GlobalShortcutName name) {
        return m_shortcuts->state(name) == GlobalShortcuts::State::heldByAnotherProgram;
    };
    OnboardingPages::Actions pages;
    pages.openKeyboardSettings = [this, systemShortcuts] {
        if (!systemShortcuts().openSettings())
            m_alerts.showWarning(L10n::tr("Keyboard Settings Not Found"),
                                 L10n::tr("None of the known keyboard settings programs could be started. Open the "
                                          "desktop's keyboard shortcut settings yourself."));
    };
    pages.relaunch = &AppRelauncher::relaunch;
    pages.showSystemShortcutsStillEnabled = [this] {
        m_alerts.showWarning(L10n::tr("Shortcuts not disabled"),
                             L10n::tr("It looks like the desktop's screenshot shortcuts are still enabled. Vellumix's "
                                      "Print / Shift+Print may not work until you turn them off."));
    };
    m_onboarding = std::make_unique<OnboardingPresenter>(m_defaults, m_preferences, *m_shortcutStore, std::move(guide),
                                                         std::move(pages));

    SettingsWindowController::Services settings;
    settings.updater = [this] { return updater(); };
    settings.showSetupGuide = [this] { m_onboarding->show(OnboardingStep::welcome); };
    settings.accessibilityTrusted = [this] { return m_platform.syntheticPointer().canPostEvents(); };
    settings.settingsFile = UserDefaults::standardFilePath();
    m_settingsWindow = std::make_unique<SettingsWindowController>(m_preferences, *m_shortcuts,
                                                                  m_overlays.history(), std::move(settings));
    m_settingsKey = std::make_unique<SettingsKeyFilter>([this] { showSettings(std::nullopt); });
    QCoreApplication::instance()->installEventFilter(m_settingsKey.get());
}

void ApplicationShell::showSettings(const std::optional<QString>& tab)
{
    std::optional<SettingsTab> named;
    if (tab)
        named = SettingsTab::fromRawValue(*tab);
    m_settingsWindow->show(named);
}

UpdaterController* ApplicationShell::updater()
{
    if (!m_updater) {
        UpdaterController::Services services;
        services.makeFeedReader = [] { return WebDocumentReader::overNetwork(WebDocumentReader::Limits {}); };
        services.showOutcome = [window = std::make_shared<UpdateWindowPresenter>()](const UpdateCheckOutcome& outcome) {
            window->show(outcome);
        };
        m_updater = std::make_unique<UpdaterController>(m_defaults, BundleInfo::shortVersion, std::move(services));
    }
    return m_updater.get();
}

void ApplicationShell::postLinks(const QStringList& urls)
{
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid())
            continue;  // dropped without a word, as an unreadable link event would be
        qCDebug(lcApp) << "Link received for" << url.scheme();
        emit linkReceived(url);
    }
}
