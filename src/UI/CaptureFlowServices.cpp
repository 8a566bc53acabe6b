#include "UI/CaptureFlowServices.h"

#include "App/AppPreferences.h"
#include "Capture/InteractiveCaptureProvider.h"
#include "Capture/PreviousCaptureReplay.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "CaptureFlow/CaptureCuePlayer.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "History/CaptureHistoryAdmission.h"
#include "Platform/CanberraEventSound.h"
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
#include "Utilities/L10n.h"

#include <QGuiApplication>
#include <QTimer>

CaptureFlowServices::CaptureFlowServices(Parts parts, QObject* parent)
    : QObject(parent)
    , m_platform(parts.platform)
    , m_screens(parts.screens)
{
    // A capture's images (frozen displays, the capture, its encodings) are freed on several threads once it is
    // delivered and written: a little after the last capture, that memory goes back to the system rather than
    // stay with the allocator while the tray sits idle.
    m_freedMemoryReturn = new QTimer(this);
    m_freedMemoryReturn->setSingleShot(true);
    m_freedMemoryReturn->setInterval(freedMemoryReturnDelay);
    connect(m_freedMemoryReturn, &QTimer::timeout, this, [] { FreedMemory::returnToSystem(); });
    m_areaSelector = std::make_unique<SystemAreaSelector>(parts.platform, parts.screens, parts.overlayPresence,
                                                          parts.captureService);
    // Area and window captures run on the same overlay, in this process.
    m_screenshotTool = std::make_unique<OverlayScreenshotTool>(parts.platform, parts.screens, parts.overlayPresence,
                                                               parts.captureService, *m_areaSelector);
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

    const auto sound = std::make_shared<CaptureCuePlayer>(
        std::make_unique<CanberraEventSound>(CaptureCuePlayer::screenCaptureSound));
    // Connected to the sound server at its first sound, not at start-up: a tray at rest holds no such connection.

    CaptureFlowController::Parts& flow = m_flowParts;
    flow.captureProvider = m_provider.get();
    flow.preferences = &parts.preferences;
    flow.desktop = this;
    flow.presenter = this;
    flow.history = m_admission.get();
    flow.thumbnailPresenter = &parts.overlays.thumbnails();
    flow.alerts = &parts.alerts;
    flow.completionSoundPlayer = sound;
    flow.imageOutputs = std::make_shared<ApplicationImageOutputs>(parts.output, parts.overlays.pins(),
                                                                  parts.textRecognition, parts.ocrResults, parts.alerts);
}

std::unique_ptr<CaptureFlowController> CaptureFlowServices::makeController(std::unique_ptr<CaptureFlowOwner> owner)
{
    auto controller = std::make_unique<CaptureFlowController>(m_flowParts, std::move(owner));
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

bool CaptureFlowServices::screenCaptureGranted() const
{
    return m_platform.screenCaptureGranted();
}

std::optional<QString> CaptureFlowServices::screenCaptureUnavailableReason() const
{
    return m_platform.screenCaptureUnavailableReason();
}

bool CaptureFlowServices::screenStreamGranted() const
{
    return m_platform.screenRecordingGranted();
}

std::optional<QString> CaptureFlowServices::screenStreamUnavailableReason() const
{
    const std::optional<QString> reason = m_platform.screenRecordingUnavailableReason();
    return reason ? std::optional<QString>(L10n::translated(*reason)) : std::nullopt;
}

std::optional<quint64> CaptureFlowServices::activeWindow() const
{
    return m_platform.activeWindow();
}

void CaptureFlowServices::activateWindow(quint64 window)
{
    m_platform.requestWindowActivation(window);
}

QCoro::Task<> CaptureFlowServices::activeWindowChange(std::chrono::milliseconds bound)
{
    return m_platform.activeWindowChange(bound);
}

std::optional<quint32> CaptureFlowServices::displayUnderPointer() const
{
    const std::optional<QPointF> pointer = m_screens.mouseLocation();
    if (!pointer)
        return std::nullopt;
    const std::optional<Screen> screen = ScreenLocator::screenContaining(*pointer, m_screens);
    return screen ? screen->displayID : std::nullopt;
}

PreviousCaptureReplay::Outcome CaptureFlowServices::previousCaptureOutcome(
    const std::optional<StoredCaptureSelection>& stored) const
{
    return PreviousCaptureReplay::outcomeAgainstConnectedScreens(stored, m_screens);
}

void CaptureFlowServices::openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion)
{
    m_editor->present(image, std::move(completion));
}

QCoro::Task<bool> CaptureFlowServices::runSelfTimer(int seconds, CaptureSelection selection)
{
    // Owned by this frame: if the frame goes, the panel goes, and a panel closed by others answers false.
    const std::unique_ptr<SelfTimerHUD> hud = std::make_unique<SelfTimerHUD>(m_platform);
    co_return co_await hud->run(seconds, selection);
}
