#pragma once

#include "CaptureFlow/AllInOneModeSwitch.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "Storage/ImageOutput.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class AlertPresenting;
class AnnotationEditorPresenter;
class AreaSelecting;
class AppPreferences;
class CaptureHistoryAdmission;
class FloatingOverlayServices;
class InteractiveCaptureProvider;
class OCRResultPresenter;
class PlatformBackend;
class QTimer;
class ScreenCaptureService;
class OverlayScreenshotTool;
class Screens;
class ScrollingCaptureStarting;
class SystemAreaSelector;
class TextRecognitionManager;
struct CaptureSelection;

// The interactive screenshot flow of application mode and what it stands on: the overlay, the capture
// provider, the history admission, the annotation editor, the completion sound and the focus given back through
// the window manager. Every part given must outlive it. Main thread.
class CaptureFlowServices : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        AppPreferences& preferences;
        const Screens& screens;
        PlatformBackend& platform;
        const ScreenCaptureService& captureService;
        FloatingOverlayServices& overlays;
        AlertPresenting& alerts;
        OCRResultPresenter& ocrResults;
        const TextRecognitionManager& textRecognition;
        // Files and clipboard images, on the application's pools.
        ImageOutput output;
    };

    // What the owner of a flow learns and decides (the application state: busy, capturing, the last capture, the
    // all-in-one mode switches). Empty hooks do nothing.
    struct OwnerHooks
    {
        std::function<bool()> isExternallyBusy;
        std::function<void(bool capturing)> onCaptureStateChanged;
        std::function<void(const QImage&)> onCaptureStored;
        std::function<void(const AllInOneModeSwitch::Request&)> onAllInOneModeSwitch;
    };

    // How long after construction the selection overlay is prepared (SystemAreaSelector::prepare,
    // OverlayScreenshotTool::prepare).
    static constexpr std::chrono::milliseconds overlayPreparationDelay{1500};
    // How long after the last capture ended the memory it freed is handed back to the system.
    static constexpr std::chrono::milliseconds freedMemoryReturnDelay{3000};

    explicit CaptureFlowServices(Parts parts, QObject* parent = nullptr);
    ~CaptureFlowServices() override;

    // A flow over these services for an owner; it must not outlive them.
    std::unique_ptr<CaptureFlowController> makeController(OwnerHooks owner);
    // The flow made last (the application state's), while it lives.
    CaptureFlowController* controller() const { return m_controller; }
    AnnotationEditorPresenter& editor() const { return *m_editor; }
    InteractiveCaptureProvider& provider() const { return *m_provider; }
    // The selection overlay the flows share (recording asks it for its area too).
    AreaSelecting& areaSelector() const;

    // The interactive scrolling capture the scrolling flows hand their region to; none until it is set.
    void setScrollingCapture(ScrollingCaptureStarting* scrolling);

    // The countdown panel next to the selection; false when the user cancelled.
    static QCoro::Task<bool> runSelfTimer(PlatformBackend& platform, int seconds, CaptureSelection selection);

private:
    QTimer* m_freedMemoryReturn = nullptr;
    std::unique_ptr<SystemAreaSelector> m_areaSelector;
    std::unique_ptr<OverlayScreenshotTool> m_screenshotTool;
    std::unique_ptr<InteractiveCaptureProvider> m_provider;
    std::unique_ptr<CaptureHistoryAdmission> m_admission;
    std::unique_ptr<AnnotationEditorPresenter> m_editor;
    CaptureFlowController::Services m_services;
    QPointer<CaptureFlowController> m_controller;
};
