#include "UI/ApplicationShell.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/InstanceClaim.h"
#include "App/UpdaterController.h"
#include "History/PinStore.h"
#include "Platform/BundleInfo.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/LogCategories.h"
#include "Platform/NotificationBus.h"
#include "Platform/SessionBusInstance.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/History/CaptureHistoryStandardActions.h"
#include "UI/History/CaptureHistoryWindowController.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Tray/StartupNotices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>

bool ApplicationShell::deliverToRunningInstance(const LaunchArguments& launch)
{
    if (!launch.deliversLinkOnly)
        return false;
    return SessionBusInstance::forwardLinks(launch.urls, BundleInfo::identifier)
           == SessionBusInstance::Delivery::delivered;
}

ApplicationShell::ApplicationShell(LaunchArguments launch, UserDefaults& defaults, AppPreferences& preferences,
                                   NotificationBus& notifications, FloatingOverlayServices& overlays,
                                   AlertPresenter& alerts, ImageOutput output, AppState::FlowFactories flows,
                                   ThumbnailPresenter::ActionProvider restoredThumbnailActions, QObject* parent)
    : QObject(parent)
    , m_launch(std::move(launch))
    , m_defaults(defaults)
    , m_preferences(preferences)
    , m_notifications(notifications)
    , m_overlays(overlays)
    , m_alerts(alerts)
    , m_output(std::move(output))
{
    m_restoredThumbnailActions = std::move(restoredThumbnailActions);
    m_state = std::make_unique<AppState>(m_preferences, std::move(flows));
    QTimer::singleShot(0, this, [this] { postLinks(m_launch.urls); });

    const QStringList environment = QProcessEnvironment::systemEnvironment().keys();
    if (LaunchArguments::isRunningAsTestHost(environment))
        return;  // no coordinator: window requests stay pending
    if (LaunchArguments::shouldInstallSingleInstanceGuard(environment))
        claimInstance();
    else
        startCoordinator();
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
    const auto quitSoon = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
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
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
    m_shortcutStore = std::make_unique<SystemShortcutStore>(m_defaults);
    m_shortcuts = std::make_unique<GlobalShortcuts>(*m_shortcutStore, GlobalKeyGrabber::create());
    m_historyWindow = std::make_unique<CaptureHistoryWindowController>(
        m_overlays.history(), m_preferences, m_defaults, CaptureHistoryStandardActions::make(m_alerts, m_output.writer, m_output.encoder));

    AppCoordinator::Windows windows;
    windows.showHistory = [this] { m_historyWindow->showWindow(); };
    AppCoordinator::StartupSteps startup;
    // Pins first, then the history's retention (its index written whatever it removed), then the thumbnails.
    startup.restoreOverlays = [this] { return m_overlays.restoreAtLaunch(m_restoredThumbnailActions); };
    StatusBarMenuController::Services menu;
    menu.quit = [] { QCoreApplication::quit(); };
    menu.updater = [this] { return updater(); };
    menu.hasRecentlyClosedPin = [this] { return !m_overlays.pinStore().index().recentlyClosed.isEmpty(); };
    menu.restoreRecentlyClosedPin = [this] { m_overlays.pins().restoreMostRecentlyClosed(); };
    m_coordinator = new AppCoordinator(*m_state, *m_shortcuts, std::move(windows), std::move(startup), std::move(menu));
    // Tray hosts that never say the menu opens still see the row follow the recently closed pins.
    connect(&m_overlays.pinStore(), &PinStore::indexChanged, m_coordinator->statusBarMenuController(),
            &StatusBarMenuController::refreshStates);
    // Keys another program holds, and a desktop without a tray, are told on screen.
    m_notices = std::make_unique<StartupNotices>(m_defaults, *m_shortcuts);
    emit started();
}

UpdaterController* ApplicationShell::updater()
{
    if (!m_updater) {
        UpdaterController::Services services;
        services.openDownloadPage = [](const QUrl& page) { QDesktopServices::openUrl(page); };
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
        m_notifications.post(openURLNotification, {{QStringLiteral("url"), url}});
    }
}
