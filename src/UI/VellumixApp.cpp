#include "UI/VellumixApp.h"

#include "App/AppPreferences.h"
#include "App/PreferencesMigrator.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "History/PinStore.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/BundleInfo.h"
#include "Platform/NotificationBus.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenSource.h"
#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/CaptureFlowServices.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/OCRResultPresenter.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "Utilities/L10n.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

VellumixApp::VellumixApp(Parts parts, QObject* parent)
    : QObject(parent)
    , m_platform(parts.platform ? std::move(parts.platform) : PlatformBackend::create())
    , m_notifications(std::make_unique<NotificationBus>())
    , m_defaults(parts.defaults ? std::move(parts.defaults) : UserDefaults::atFile(UserDefaults::standardFilePath()))
{
    m_screens = std::make_unique<Screens>(m_platform->createScreenSource(), m_notifications.get());
    // Stored settings are brought to their current form before anything reads them.
    PreferencesMigrator::run(*m_defaults, PreferencesMigrator::migrations(*m_screens));
    m_preferences = new AppPreferences(*m_defaults, LoginItemAccess::system(), this);
    m_captureService = std::make_unique<ScreenCaptureService>(*m_platform, *m_screens);
    m_captureService->setOwnWindowsExclusion(&OwnWindowsWithdrawal::withdraw);
    m_imageWriter.emplace(m_pools.fileWriting(), std::move(parts.writeImage));
    m_clipboardEncoder.emplace(m_pools.userInitiated());
    m_textRecognition = std::make_unique<TextRecognitionManager>(m_platform->textRecognition(), m_pools);
    m_ocrResultPresenter = new OCRResultPresenter(this);
    m_alerts = std::make_unique<AlertPresenter>();
    m_overlays = new FloatingOverlayServices(*m_preferences, *m_screens, *m_notifications, *m_platform, *m_alerts, m_pools,
                                             ImageOutput {*m_imageWriter, *m_clipboardEncoder}, this);
    m_captureFlow = new CaptureFlowServices({*m_preferences, *m_screens, *m_platform, *m_captureService, *m_overlays,
                                             *m_alerts, *m_ocrResultPresenter, *m_textRecognition,
                                             ImageOutput {*m_imageWriter, *m_clipboardEncoder}},
                                            this);

    m_menu = new QMenu;
    m_trayIcon = new QSystemTrayIcon(this);
    QAction* restorePin = m_menu->addAction(L10n::tr("Restore Recently Closed"));
    restorePin->setObjectName(QStringLiteral("restoreRecentlyClosedAction"));
    const auto updateRestorePin = [this, restorePin] {
        restorePin->setEnabled(!m_overlays->pinStore().index().recentlyClosed.isEmpty());
    };
    updateRestorePin();
    connect(&m_overlays->pinStore(), &PinStore::indexChanged, restorePin, updateRestorePin);
    connect(restorePin, &QAction::triggered, this, [this] { m_overlays->pins().restoreMostRecentlyClosed(); });
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(L10n::tr("Quit Vellumix"));
    quit->setObjectName(QStringLiteral("quitAction"));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    m_trayIcon->setIcon(QIcon::fromTheme(BundleInfo::identifier, QIcon(QStringLiteral(":/icons/vellumix.svg"))));
    m_trayIcon->setToolTip(BundleInfo::displayName);
    m_trayIcon->setContextMenu(m_menu);
    m_trayIcon->show();

    // A move of a pin still waiting for its delayed write is saved at quit, before the pools are drained.
    connect(qApp, &QCoreApplication::aboutToQuit, m_overlays, &FloatingOverlayServices::flushAtQuit);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { finishPendingWork(); });
    const QPointer<CaptureFlowServices> flow(m_captureFlow);
    m_overlays->restoreAtLaunch([flow](const CaptureHistoryItem&, const QImage& image) {
        return flow ? flow->flow().quickAccessActions(image) : ThumbnailActions();
    });
}

VellumixApp::~VellumixApp()
{
    finishPendingWork();
    // Windows and the tray go first; then the services, each before what it uses.
    delete m_trayIcon;
    delete m_menu;
    delete m_captureFlow;
    delete m_overlays;
    m_alerts.reset();
    delete m_ocrResultPresenter;
    m_textRecognition.reset();
    m_captureService.reset();
    delete m_preferences;
    m_screens.reset();
}

bool VellumixApp::finishPendingWork(std::chrono::milliseconds bound)
{
    return m_pools.drain(bound);
}

std::optional<QString> VellumixApp::startFailure(PlatformBackend& platform)
{
    // Only Qt's X platform plugin needs the X display; in a Wayland session Qt finds its own way.
    const QString plugin = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!plugin.isEmpty() && !plugin.startsWith(QLatin1String("xcb")))
        return std::nullopt;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    try {
        platform.stillImageGrabber();
    } catch (const PlatformCaptureError& error) {
        if (error.kind() == PlatformCaptureError::Kind::displayUnavailable)
            return error.reason();
    }
    return std::nullopt;
}

int VellumixApp::run(int argc, char** argv)
{
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    // Qt aborts without a word when its platform plugin cannot reach the display: say why and fail plainly.
    if (const std::optional<QString> failure = startFailure(*platform)) {
        std::fprintf(stderr, "vellumix: cannot start: %s\n", failure->toLocal8Bit().constData());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(BundleInfo::displayName);
    QApplication::setOrganizationDomain(QStringLiteral("vellumix.app"));
    QApplication::setDesktopFileName(BundleInfo::identifier);
    QApplication::setQuitOnLastWindowClosed(false);
    Parts parts;
    parts.platform = std::move(platform);
    VellumixApp app(std::move(parts));
    return application.exec();
}
