#include "UI/CaptureFlowServices.h"

#include "App/AppPreferences.h"
#include "Capture/InteractiveCaptureProvider.h"
#include "Capture/PreviousCaptureReplay.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "CaptureFlow/CaptureCuePlayer.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "History/CaptureHistoryAdmission.h"
#include "Platform/EventSound.h"
#include "Platform/FreedMemory.h"
#include "Platform/PlatformBackend.h"
#include "Storage/ExportManager.h"
#include "UI/ApplicationImageOutputs.h"
#include "UI/Editor/AnnotationEditorPresenter.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/OCRResultPresenter.h"
#include "UI/Overlay/OverlayScreenshotTool.h"
#include "UI/Overlay/SelfTimerHUD.h"
#include "UI/Overlay/SystemAreaSelector.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"
#include "UI/ScreenTextExtraction.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace {

std::optional<quint32> displayUnderPointer(const Screens& screens)
{
    const std::optional<Point> pointer = screens.mouseLocation();
    if (!pointer)
        return std::nullopt;
    const std::optional<Screen> screen = ScreenLocator::screenContaining(*pointer, screens);
    return screen ? screen->displayID : std::nullopt;
}

}  // namespace

CaptureFlowServices::CaptureFlowServices(Parts parts, QObject* parent)
    : QObject(parent)
{
    // A capture's images (frozen displays, the capture, its encodings) are freed on several threads once it is
    // delivered and written: a little after the last capture, that memory goes back to the system rather than
    // stay with the allocator while the tray sits idle.
    m_freedMemoryReturn = new QTimer(this);
    m_freedMemoryReturn->setSingleShot(true);
    m_freedMemoryReturn->setInterval(freedMemoryReturnDelay);
    connect(m_freedMemoryReturn, &QTimer::timeout, this, [] { FreedMemory::returnToSystem(); });
    m_areaSelector = std::make_unique<SystemAreaSelector>(parts.platform, parts.screens, parts.captureService);
    // Area and window captures run on the same overlay, in this process.
    m_screenshotTool = std::make_unique<OverlayScreenshotTool>(parts.platform, parts.screens, parts.captureService,
                                                               *m_areaSelector);
    // The first overlay after the start appears about as quickly as later ones when its windows are made and
    // its first painting done beforehand, while the application is idle.
    QTimer::singleShot(overlayPreparationDelay, this, [this] {
        m_areaSelector->prepare();
        m_screenshotTool->prepare();
    });
    m_provider = std::make_unique<InteractiveCaptureProvider>(parts.captureService, *m_areaSelector,
                                                              *m_screenshotTool);
    m_admission = std::make_unique<CaptureHistoryAdmission>(parts.preferences, parts.overlays.history());
    m_editor = std::make_unique<AnnotationEditorPresenter>(parts.preferences, parts.alerts, parts.textRecognition,
                                                           parts.output);

    const auto sound = std::make_shared<CaptureCuePlayer>(EventSound::fromSoundTheme(CaptureCuePlayer::screenCaptureSound));
    // Connected to the sound server at its first sound, not at start-up: a tray at rest holds no such connection.

    CaptureFlowController::Services& services = m_services;
    services.captureProvider = m_provider.get();
    services.preferences = &parts.preferences;
    services.thumbnailPresenter = &parts.overlays.thumbnails();
    services.alerts = &parts.alerts;
    PlatformBackend* platform = &parts.platform;
    services.screenRecordingPermission = [platform] { return platform->screenCaptureGranted(); };
    services.screenStreamPermission = [platform] { return platform->screenRecordingGranted(); };
    AnnotationEditorPresenter* editor = m_editor.get();
    services.openAnnotationEditor = [editor](const QImage& image, std::function<void(const QImage&)> completion) {
        editor->present(image, std::move(completion));
    };
    // The focus of a finished capture is given back over several tries spread in time, which may outlive these
    // services and the platform they share: once the services are gone, no window is active and none activated.
    const QPointer<CaptureFlowServices> alive(this);
    services.focus.activeWindow = [alive, platform] {
        return alive ? platform->activeWindow() : std::optional<quint64>();
    };
    services.focus.activate = [alive, platform](quint64 window) {
        if (alive)
            platform->requestWindowActivation(window);
    };
    services.completionSoundPlayer = sound;
    const Screens* screens = &parts.screens;
    services.replayOutcome = [screens](const std::optional<StoredCaptureSelection>& stored) {
        return PreviousCaptureReplay::outcomeAgainstConnectedScreens(stored, *screens);
    };
    services.imageOutputs = std::make_shared<ApplicationImageOutputs>(parts.output, parts.overlays.pins(),
                                                                      parts.textRecognition, parts.ocrResults);
    services.displayUnderPointer = [screens] { return displayUnderPointer(*screens); };
    services.runSelfTimer = [platform, screens](int seconds, CaptureSelection selection) {
        return runSelfTimer(*platform, *screens, seconds, selection);
    };
}

std::unique_ptr<CaptureFlowController> CaptureFlowServices::makeController(OwnerHooks owner)
{
    CaptureFlowController::Services services = m_services;
    services.isExternallyBusy = std::move(owner.isExternallyBusy);
    services.onCaptureStateChanged = std::move(owner.onCaptureStateChanged);
    services.onAllInOneModeSwitch = std::move(owner.onAllInOneModeSwitch);
    CaptureHistoryAdmission* admission = m_admission.get();
    services.onCaptureStored = [admission, stored = std::move(owner.onCaptureStored)](
                                   const QImage& image, const std::optional<CaptureSession>& session) {
        if (stored)
            stored(image);
        return admission->admit(image, session);
    };
    auto controller = std::make_unique<CaptureFlowController>(std::move(services));
    QTimer* freedMemoryReturn = m_freedMemoryReturn;
    QObject::connect(controller.get(), &CaptureFlowController::flowFinished, freedMemoryReturn,
                     qOverload<>(&QTimer::start));
    m_controller = controller.get();
    return controller;
}

CaptureFlowServices::~CaptureFlowServices() = default;

AreaSelecting& CaptureFlowServices::areaSelector() const
{
    return *m_areaSelector;
}

void CaptureFlowServices::setScrollingCapture(ScrollingCaptureStarting* scrolling)
{
    m_provider->setScrollingCapture(scrolling);
}

QCoro::Task<bool> CaptureFlowServices::runSelfTimer(PlatformBackend& platform, const Screens& screens, int seconds,
                                                    CaptureSelection selection)
{
    // Owned by this frame: if the frame goes, the panel goes, and a panel closed by others answers false.
    const std::unique_ptr<SelfTimerHUD> hud = std::make_unique<SelfTimerHUD>(platform, screens);
    co_return co_await hud->run(seconds, selection);
}
