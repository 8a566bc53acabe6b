#include "UI/VellumixApp.h"

#include "App/AppPreferences.h"
#include "App/PreferencesMigrator.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/URLCommands/URLCommandHandler.h"
#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/DesktopAnswerWait.h"
#include "Capture/Screens.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaModule.h"
#include "Platform/PlatformBackend.h"
#include "Platform/Imaging/PngStripEncoder.h"
#include "Platform/ProcessThreads.h"
#include "Platform/ScreenSource.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/AppCoordinator.h"
#include "UI/ApplicationFlows.h"
#include "UI/ApplicationSession.h"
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
#include "UI/DesktopAnswerNotice.h"
#include "UI/SettingsFileNotice.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "UI/URLCommands/URLCommandImageSource.h"
#include "UI/URLCommands/URLCommandOperations.h"

#include <QApplication>
#include <QThreadPool>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

VellumixApp::VellumixApp(Parts parts, QObject* parent)
    : QObject(parent)
    , m_platform(parts.platform ? std::move(parts.platform) : PlatformBackend::create())
    , m_defaults(parts.defaults ? std::move(parts.defaults) : UserDefaults::atFile(UserDefaults::standardFilePath()))
    , m_recordedArea(WindowPlacement(*m_platform))
{
    m_settingsFileNotice = std::make_unique<SettingsFileNotice>(*m_defaults, m_overlayPresence, m_recordedArea);
    m_screens = std::make_unique<Screens>(m_platform->createScreenSource());
    // Stored settings are brought to their current form before anything reads them.
    PreferencesMigrator::run(*m_defaults, PreferencesMigrator::migrations(*m_screens));
    m_preferences = std::make_unique<AppPreferences>(*m_defaults, LoginItemAccess::system());
    m_captureService = std::make_unique<ScreenCaptureService>(*m_platform, *m_screens);
    m_captureService->setOwnWindowsExclusion(
        [platform = m_platform.get(), waits = &m_pools.userInitiated()] {
            return OwnWindowsWithdrawal::withdraw(*platform, *waits);
        });
    // A desktop that asks the person before its first screenshot answers late: the notice says what we wait for.
    m_answerWait = std::make_unique<DesktopAnswerWait>();
    m_answerNotice = std::make_unique<DesktopAnswerNotice>(*m_answerWait, WindowPlacement(*m_platform));
    m_imageWriter.emplace(m_pools.fileWriting(), std::move(parts.writeImage));
    m_clipboardEncoder.emplace(m_pools.userInitiated());
    const ImageOutput output {*m_imageWriter, *m_clipboardEncoder};
    m_textRecognition = std::make_unique<TextRecognitionManager>(m_platform->textRecognition(), m_pools);
    m_media = std::make_shared<MediaModule>();
    m_ocrResultPresenter = std::make_unique<OCRResultPresenter>();
    m_alerts = std::make_unique<AlertPresenter>(m_overlayPresence, m_recordedArea);
    m_overlays = std::make_unique<FloatingOverlayServices>(*m_preferences, *m_screens, *m_platform, *m_alerts, m_pools,
                                                           output);
    m_scrollingCapture = std::make_unique<ScrollingCaptureService>(*m_platform, *m_screens);
    m_scrollingCapture->setOwnWindowsExclusion([platform = m_platform.get(), waits = &m_pools.userInitiated()](QRect region) {
        return OwnWindowsWithdrawal::withdrawOverlapping(*platform, *waits, region);
    });
    m_captureFlow = std::make_unique<CaptureFlowServices>(CaptureFlowServices::Parts {
        *m_preferences, *m_screens, *m_platform, *m_captureService, m_overlayPresence, *m_overlays, *m_alerts,
        *m_ocrResultPresenter, *m_textRecognition, output});
    m_captureFlow->setScrollingCapture(m_scrollingCapture.get());
    m_recording = std::make_unique<RecordingServices>(RecordingServices::Parts {
        *m_preferences, *m_screens, *m_platform, m_captureFlow->areaSelector(), *m_alerts, m_pools, m_media,
        m_recordedArea});
    // The recording's thumbnail and the screenshot thumbnails share the bottom-right stack without overlapping.
    ThumbnailPresenter* screenshotThumbnails = &m_overlays->thumbnails();
    connect(&m_recording->thumbnails(), &VideoThumbnailPresenter::thumbnailShown, screenshotThumbnails,
            [screenshotThumbnails] { screenshotThumbnails->setFirstSlotTaken(true); });
    connect(&m_recording->thumbnails(), &VideoThumbnailPresenter::thumbnailDismissed, screenshotThumbnails,
            [screenshotThumbnails] { screenshotThumbnails->setFirstSlotTaken(false); });
    m_flows = std::make_unique<ApplicationFlows>(*m_captureFlow, *m_recording);
    m_state = std::make_unique<AppState>(*m_preferences, m_flows.get());
    // A recording thumbnail's Edit opens the video editor through the application state; the edited movie comes
    // back to the recording flow, which routes it like a new recording.
    m_recording->setVideoEditor(m_state.get());
    m_recording->setDesktopAnswerWait(m_answerWait.get());

    if (QCoreApplication* application = QCoreApplication::instance()) {
        // A recording under way at quit is finished first, so that its movie stays playable.
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { m_state->finishRecordingBeforeQuit(recordingQuitBound); });
        // A move of a pin still waiting for its delayed write is saved at quit, before the pools are drained.
        connect(application, &QCoreApplication::aboutToQuit, m_overlays.get(), &FloatingOverlayServices::flushAtQuit);
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { finishPendingWork(); });
    }

    // The session's part (the stored overlays, the shortcuts, the windows and the tray) starts once this instance
    // owns the session, which may be at once.
    m_shell = std::make_unique<ApplicationShell>(std::move(parts.launch), *m_state, *m_preferences,
                                                 m_overlays->history(), m_captureFlow->editor(),
                                                 [this] { startSession(); });
    makeLinkHandler();
}

void VellumixApp::startSession()
{
    m_session = std::make_unique<ApplicationSession>(ApplicationSession::Parts {
        *m_platform, *m_defaults, *m_preferences, *m_state, *m_captureFlow, *m_overlays, *m_alerts, m_captureFlow->editor(),
        ImageOutput {*m_imageWriter, *m_clipboardEncoder}, *m_media,
        [this](ApplicationQuit::Kind kind) { m_shell->quit(kind); }});
}

void VellumixApp::makeLinkHandler()
{
    // Observing before the event loop runs: the shell posts the launch's links from it.
    m_linkImageLoader = std::make_unique<URLCommandImageLoader>(m_pools.userInitiated());
    m_linkImageSource = std::make_unique<URLCommandImageSource>(*m_linkImageLoader, *m_alerts, m_overlayPresence);
    URLCommandOperations::Parts parts {*m_state, *m_captureFlow, *m_overlays, *m_screens, *m_alerts, *m_textRecognition,
                                       *m_ocrResultPresenter, *m_linkImageLoader, *m_linkImageSource};
    m_links = std::make_unique<URLCommandHandler>(*m_preferences, *m_alerts,
                                                  [parts] { return std::make_shared<URLCommandOperations>(parts); });
    // Queued: a question or warning a link brings must not hold up the shell that announced it.
    connect(m_shell.get(), &ApplicationShell::linkReceived, m_links.get(), &URLCommandHandler::handleExternalURL,
            Qt::QueuedConnection);
}

QSystemTrayIcon* VellumixApp::trayIcon() const
{
    return m_session ? m_session->coordinator().statusBarMenuController()->trayIcon() : nullptr;
}

QMenu* VellumixApp::menu() const
{
    return m_session ? m_session->coordinator().statusBarMenuController()->menu() : nullptr;
}

VellumixApp::~VellumixApp()
{
    // The members then go in the reverse order of their declaration: the links, the session's windows and tray,
    // the shell, the state and its flows, then the services, each before what it uses.
    finishPendingWork();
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
        if (const std::optional<int> delivered = ApplicationShell::deliverToRunningInstance(parts.launch))
            return *delivered;
        if (const std::optional<int> refused = ApplicationShell::refuseToReplaceBusyInstance())
            return *refused;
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
    const QStringList left
        = ProcessThreads::othersAfterTheyEnd(std::chrono::milliseconds(200), {QStringLiteral("QDBusConnection")});
    if (!left.isEmpty())
        qCWarning(lcApp).noquote() << "Threads still running at quit:" << left.join(QStringLiteral(", "));
    else
        qCInfo(lcApp) << "Every thread joined at quit";
    return status;
}
