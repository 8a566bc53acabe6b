#include "UI/VellumixApp.h"

#include "App/AppPreferences.h"
#include "App/PreferencesMigrator.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/URLCommands/URLCommandHandler.h"
#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"
#include "Platform/PlatformBackend.h"
#include "Platform/Imaging/PngStripEncoder.h"
#include "Platform/ProcessThreads.h"
#include "Platform/ScreenSource.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/ApplicationShell.h"
#include "UI/CaptureFlowServices.h"
#include "UI/Scrolling/ScrollingCaptureService.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/OCRResultPresenter.h"
#include "Capture/Recording/RecordingResult.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/Recording/RecordingServices.h"
#include "UI/Recording/VideoThumbnailPresenter.h"
#include "UI/QtDialogTranslations.h"
#include "UI/SettingsFileNotice.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "UI/URLCommands/URLCommandImageSource.h"
#include "UI/URLCommands/URLCommandOperations.h"

#include <QApplication>
#include <QThread>
#include <QThreadPool>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

VellumixApp::VellumixApp(Parts parts, QObject* parent)
    : QObject(parent)
    , m_platform(parts.platform ? std::move(parts.platform) : PlatformBackend::create())
    , m_defaults(parts.defaults ? std::move(parts.defaults) : UserDefaults::atFile(UserDefaults::standardFilePath()))
{
    // A settings file that cannot be read is said on screen (also when that is found at this very start).
    m_settingsFileNotice = new SettingsFileNotice(*m_defaults, this);
    m_screens = std::make_unique<Screens>(m_platform->createScreenSource());
    // Stored settings are brought to their current form before anything reads them.
    PreferencesMigrator::run(*m_defaults, PreferencesMigrator::migrations(*m_screens));
    m_preferences = new AppPreferences(*m_defaults, LoginItemAccess::system(), this);
    m_captureService = std::make_unique<ScreenCaptureService>(*m_platform, *m_screens);
    m_captureService->setOwnWindowsExclusion(
        [platform = m_platform.get()] { return OwnWindowsWithdrawal::withdraw(*platform); });
    m_imageWriter.emplace(m_pools.fileWriting(), std::move(parts.writeImage));
    m_clipboardEncoder.emplace(m_pools.userInitiated());
    m_textRecognition = std::make_unique<TextRecognitionManager>(m_platform->textRecognition(), m_pools);
    m_ocrResultPresenter = new OCRResultPresenter(this);
    m_alerts = std::make_unique<AlertPresenter>();
    m_overlays = new FloatingOverlayServices(*m_preferences, *m_screens, *m_platform, *m_alerts, m_pools,
                                             ImageOutput {*m_imageWriter, *m_clipboardEncoder}, this);
    m_captureFlow = new CaptureFlowServices({*m_preferences, *m_screens, *m_platform, *m_captureService, *m_overlays,
                                             *m_alerts, *m_ocrResultPresenter, *m_textRecognition,
                                             ImageOutput {*m_imageWriter, *m_clipboardEncoder}},
                                            this);
    m_scrollingCapture = std::make_unique<ScrollingCaptureService>(*m_platform, *m_screens);
    m_scrollingCapture->setOwnWindowsExclusion([platform = m_platform.get()](QRect region) {
        return OwnWindowsWithdrawal::withdrawOverlapping(*platform, region);
    });
    m_captureFlow->setScrollingCapture(m_scrollingCapture.get());
    m_recording = new RecordingServices({*m_preferences, *m_screens, *m_platform, m_captureFlow->areaSelector(), *m_alerts,
                                         m_pools},
                                        this);
    // The recording's thumbnail and the screenshot thumbnails share the bottom-right stack without overlapping.
    ThumbnailPresenter* screenshotThumbnails = &m_overlays->thumbnails();
    connect(&m_recording->thumbnails(), &VideoThumbnailPresenter::thumbnailShown, screenshotThumbnails,
            [screenshotThumbnails] { screenshotThumbnails->setFirstSlotTaken(true); });
    connect(&m_recording->thumbnails(), &VideoThumbnailPresenter::thumbnailDismissed, screenshotThumbnails,
            [screenshotThumbnails] { screenshotThumbnails->setFirstSlotTaken(false); });

    // A recording under way at quit is finished first, so that its movie stays playable.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_shell)
                m_shell->state().finishRecordingBeforeQuit(recordingQuitBound);
        });
    // A move of a pin still waiting for its delayed write is saved at quit, before the pools are drained.
    connect(qApp, &QCoreApplication::aboutToQuit, m_overlays, &FloatingOverlayServices::flushAtQuit);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { finishPendingWork(); });

    // The shell's coordinator reopens the pins and thumbnails once this instance owns the session; the
    // application state builds its screenshot flow over the capture flow services.
    const QPointer<CaptureFlowServices> flow(m_captureFlow);
    m_shell = new ApplicationShell(std::move(parts.launch), *m_platform, *m_defaults, *m_preferences, *m_overlays,
                                   *m_alerts, m_captureFlow->editor(), ImageOutput {*m_imageWriter, *m_clipboardEncoder},
                                   flowFactories(),
                                   [flow](CapturedImageActions::AnnotationRoute annotation) {
                                       return flow ? flow->flow().quickAccessActions(std::move(annotation))
                                                   : ThumbnailActions();
                                   },
                                   this);
    // A recording thumbnail's Edit opens the video editor through the application state; the edited movie comes
    // back to the recording flow, which routes it like a new recording.
    const QPointer<ApplicationShell> shell(m_shell);
    m_recording->setVideoEditor([shell](const RecordingResult& result, std::function<void(const RecordingResult&)> completion) {
        if (shell)
            shell->state().presentVideoEditor(result, std::move(completion));
    });
    makeLinkHandler();
}

void VellumixApp::makeLinkHandler()
{
    // Observing before the event loop runs: the shell posts the launch's links from it.
    m_linkImageLoader = std::make_unique<URLCommandImageLoader>(m_pools.userInitiated());
    m_linkImageSource = new URLCommandImageSource(*m_linkImageLoader, *m_alerts, this);
    URLCommandOperations::Parts parts {m_shell->state(), *m_overlays, *m_screens, *m_alerts, *m_textRecognition,
                                       *m_ocrResultPresenter, *m_linkImageLoader, *m_linkImageSource};
    m_links = new URLCommandHandler(*m_preferences, *m_alerts,
                                    [parts] { return URLCommandOperations::production(parts); }, this);
    // Queued: a question or warning a link brings must not hold up the shell that announced it.
    connect(m_shell, &ApplicationShell::linkReceived, m_links, &URLCommandHandler::handleExternalURL,
            Qt::QueuedConnection);
}

AppState::FlowFactories VellumixApp::flowFactories() const
{
    AppState::FlowFactories flows;
    CaptureFlowServices* services = m_captureFlow;
    flows.captureFlow = [services](AppState& state) -> std::unique_ptr<CaptureFlowing> {
        const QPointer<AppState> owner(&state);
        CaptureFlowServices::OwnerHooks hooks;
        hooks.isExternallyBusy = [owner] { return owner && owner->isBusy(); };
        hooks.onCaptureStateChanged = [owner](bool capturing) {
            if (owner)
                owner->setCapturing(capturing);
        };
        hooks.onCaptureStored = [owner](const QImage& image) {
            if (owner)
                owner->setLastCapture(image);
        };
        // A switch on the all-in-one toolbar is a new request of the application.
        hooks.onAllInOneModeSwitch = [owner](const AllInOneModeSwitch::Request& request) {
            if (!owner)
                return;
            if (const auto* fullScreen = std::get_if<AllInOneModeSwitch::FullScreen>(&request))
                owner->startFullScreenCapture(fullScreen->displayID);
            else if (std::holds_alternative<AllInOneModeSwitch::Window>(request))
                owner->startCapture(CaptureMode::window);
            else
                owner->startRecording();
        };
        return services->makeController(std::move(hooks));
    };
    RecordingServices* recordingServices = m_recording;
    flows.recordingFlow = [recordingServices](AppState& state) -> std::unique_ptr<RecordingFlowing> {
        const QPointer<AppState> owner(&state);
        RecordingServices::OwnerHooks hooks;
        hooks.isExternallyBusy = [owner] { return owner && owner->isBusy(); };
        hooks.onRecordingStateChanged = [owner](bool recording) {
            if (owner)
                owner->setRecording(recording);
        };
        return recordingServices->makeController(std::move(hooks));
    };
    return flows;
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
    finishPendingWork();
    // Windows and the tray go first; then the services, each before what it uses.
    delete m_links;
    delete m_linkImageSource;
    delete m_shell;
    delete m_recording;
    delete m_captureFlow;
    m_scrollingCapture.reset();
    delete m_overlays;
    m_alerts.reset();
    delete m_ocrResultPresenter;
    m_textRecognition.reset();
    m_captureService.reset();
    delete m_preferences;
    m_screens.reset();
    delete m_settingsFileNotice;  // before the settings it watches
}

bool VellumixApp::finishPendingWork(std::chrono::milliseconds bound)
{
    return m_pools.drain(bound);
}

int VellumixApp::run(int argc, char** argv)
{
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    // Qt aborts without a word when its platform plugin cannot reach the display: say why and fail plainly.
    if (const std::optional<QString> failure = platform->startFailure()) {
        std::fprintf(stderr, "vellumix: cannot start: %s\n", failure->toLocal8Bit().constData());
        return 1;
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(BundleInfo::displayName);
        QApplication::setOrganizationDomain(QStringLiteral("vellumix.app"));
        QApplication::setDesktopFileName(BundleInfo::identifier);
        QApplication::setQuitOnLastWindowClosed(false);
        QtDialogTranslations::install(application);
        Parts parts;
        parts.platform = std::move(platform);
        parts.launch = LaunchArguments::parse(QCoreApplication::arguments().mid(1));
        if (ApplicationShell::deliverToRunningInstance(parts.launch))
            return 0;
        // Logging out or Ctrl+C ends the loop through the normal path, so pins, pending writes and unsaved
        // annotations are kept; nobody is asked.
        TerminationSignals termination;
        auto app = std::make_unique<VellumixApp>(std::move(parts));
        ApplicationShell* shell = &app->shell();
        QObject::connect(&termination, &TerminationSignals::received, shell,
                         [shell] { shell->quit(ApplicationQuit::Kind::unattended); });
        status = application.exec();
        app.reset();
        // Qt's own image routines (smooth scaling, conversions of large images) borrow threads of Qt's global
        // pool, which nothing of ours uses: they are joined here, while Qt still runs, with our pools' bound.
        if (QThreadPool* global = QThreadPool::globalInstance())
            global->waitForDone(int(WorkerPools::defaultDrainBound.count()));
        // The PNG encoder's strip threads, which every encode of the process shares.
        PngStripEncoder::joinWorkers(WorkerPools::defaultDrainBound);
    }
    // Every thread the application started is joined by now (its pools drained with a bound, its streams
    // stopped); one still running is a fault worth a line in the log. Qt's own D-Bus thread is the library's:
    // it ends with the library's teardown at the process's exit.
    // A joined thread leaves the system's list a moment after Qt saw it finish.
    QStringList left;
    for (int attempt = 0; attempt < 20; ++attempt) {
        left = ProcessThreads::othersThanCurrent();
        left.removeAll(QStringLiteral("QDBusConnection"));
        if (left.isEmpty())
            break;
        QThread::msleep(10);
    }
    if (!left.isEmpty())
        qCWarning(lcApp).noquote() << "Threads still running at quit:" << left.join(QStringLiteral(", "));
    else
        qCInfo(lcApp) << "Every thread joined at quit";
    return status;
}
