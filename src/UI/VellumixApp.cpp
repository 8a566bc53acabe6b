#include "UI/VellumixApp.h"

#include "App/AppPreferences.h"
#include "App/PreferencesMigrator.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/BundleInfo.h"
#include "Platform/NotificationBus.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/ApplicationShell.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/OCRResultPresenter.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdio>

VellumixApp::VellumixApp(std::unique_ptr<PlatformBackend> platform, std::unique_ptr<UserDefaults> defaults,
                         QObject* parent, LaunchArguments launch)
    : QObject(parent)
    , m_platform(platform ? std::move(platform) : PlatformBackend::create())
    , m_notifications(std::make_unique<NotificationBus>())
    , m_defaults(defaults ? std::move(defaults) : UserDefaults::atFile(UserDefaults::standardFilePath()))
{
    m_screens = std::make_unique<Screens>(m_platform->createScreenSource(), m_notifications.get());
    // Stored settings are brought to their current form before anything reads them.
    PreferencesMigrator::run(*m_defaults, PreferencesMigrator::migrations(*m_screens));
    m_preferences = new AppPreferences(*m_defaults, LoginItemAccess::system(), this);
    m_captureService = std::make_unique<ScreenCaptureService>(*m_platform, *m_screens);
    m_captureService->setOwnWindowsExclusion(&OwnWindowsWithdrawal::withdraw);
    m_textRecognition = std::make_unique<TextRecognitionManager>(m_platform->textRecognition());
    m_ocrResultPresenter = new OCRResultPresenter(this);
    m_alerts = std::make_unique<AlertPresenter>();
    m_overlays = new FloatingOverlayServices(*m_preferences, *m_screens, *m_notifications, *m_platform, *m_alerts, this);

    // The shell's coordinator reopens the pins and thumbnails once this instance owns the session.
    m_shell = new ApplicationShell(std::move(launch), *m_defaults, *m_preferences, *m_notifications, *m_overlays,
                                   *m_alerts, this);
}

QSystemTrayIcon* VellumixApp::trayIcon() const
{
    AppCoordinator* coordinator = m_shell->coordinator();
    return coordinator ? coordinator->statusBarMenuController()->trayIcon() : nullptr;
}

QMenu* VellumixApp::menu() const
{
    AppCoordinator* coordinator = m_shell->coordinator();
    return coordinator ? coordinator->statusBarMenuController()->menu() : nullptr;
}

VellumixApp::~VellumixApp()
{
    // Windows and the tray go first; then the services, each before what it uses.
    delete m_shell;
    delete m_overlays;
    m_alerts.reset();
    delete m_ocrResultPresenter;
    m_textRecognition.reset();
    m_captureService.reset();
    delete m_preferences;
    m_screens.reset();
}

int VellumixApp::run(int argc, char** argv)
{
    // Qt aborts without a display: say why instead.
    const QString displayProblem = ApplicationShell::displayProblem();
    if (!displayProblem.isEmpty()) {
        std::fprintf(stderr, "vellumix: cannot start: no display can be reached (%s)\n", qPrintable(displayProblem));
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(BundleInfo::displayName);
    QApplication::setOrganizationDomain(QStringLiteral("vellumix.app"));
    QApplication::setDesktopFileName(BundleInfo::identifier);
    QApplication::setQuitOnLastWindowClosed(false);
    const LaunchArguments launch = LaunchArguments::parse(QCoreApplication::arguments().mid(1));
    if (ApplicationShell::deliverToRunningInstance(launch))
        return 0;
    // Logging out or Ctrl+C ends the loop through the normal path, so pins and pending writes are kept.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &application, &QCoreApplication::quit);
    VellumixApp app(nullptr, nullptr, nullptr, launch);
    return application.exec();
}
