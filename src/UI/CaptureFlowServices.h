#pragma once

#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/CaptureFlowDesktop.h"
#include "CaptureFlow/CaptureFlowPresenting.h"
#include "Storage/ImageOutput.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class CaptureOverlayPresence;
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

// The interactive screenshot flow of application mode and what it stands on: the overlay, the capture
// provider, the history admission, the annotation editor, the completion sound and the focus given back through
// the window manager. Every part given must outlive it. Main thread.
class CaptureFlowServices : public QObject, public CaptureFlowDesktop, public CaptureFlowPresenting
{
    Q_OBJECT

public:
    struct Parts
    {
        AppPreferences& preferences;
        const Screens& screens;
        PlatformBackend& platform;
        const ScreenCaptureService& captureService;
        // Told while the selection overlay or the window picker is up.
        CaptureOverlayPresence& overlayPresence;
        FloatingOverlayServices& overlays;
        AlertPresenting& alerts;
        OCRResultPresenter& ocrResults;
        const TextRecognitionManager& textRecognition;
        // Files and clipboard images, on the application's pools.
        ImageOutput output;
    };

    // How long after construction the selection overlay is prepared (SystemAreaSelector::prepare,
    // OverlayScreenshotTool::prepare).
    static constexpr std::chrono::milliseconds overlayPreparationDelay{1500};
    // How long after the last capture ended the memory it freed is handed back to the system.
    static constexpr std::chrono::milliseconds freedMemoryReturnDelay{3000};

    explicit CaptureFlowServices(Parts parts, QObject* parent = nullptr);
    ~CaptureFlowServices() override;

    // A flow over these services for an owner (the application state's view); it must not outlive them.
    std::unique_ptr<CaptureFlowController> makeController(std::unique_ptr<CaptureFlowOwner> owner);
    // The flow made last (the application state's), while it lives.
    CaptureFlowController* controller() const { return m_controller; }
    AnnotationEditorPresenter& editor() const { return *m_editor; }
    InteractiveCaptureProvider& provider() const { return *m_provider; }
    // The selection overlay the flows share (recording asks it for its area too).
    AreaSelecting& areaSelector() const;

    // The interactive scrolling capture the scrolling flows hand their region to; none until it is set.
    void setScrollingCapture(ScrollingCaptureStarting* scrolling);

    // CaptureFlowDesktop, through the platform and the screens. The focus is given back over several tries
    // spread in time; the flows stop asking once they are gone, and they do not outlive these services.
    bool screenCaptureGranted() const override;
    std::optional<QString> screenCaptureUnavailableReason() const override;
    bool screenStreamGranted() const override;
    std::optional<QString> screenStreamUnavailableReason() const override;
    std::optional<quint64> activeWindow() const override;
    void activateWindow(quint64 window) override;
    QCoro::Task<> activeWindowChange(std::chrono::milliseconds bound) override;
    std::optional<quint32> displayUnderPointer() const override;
    PreviousCaptureReplay::Outcome previousCaptureOutcome(const std::optional<StoredCaptureSelection>& stored) const override;

    // CaptureFlowPresenting: the annotation editor, and the countdown panel next to the selection.
    void openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) override;
    QCoro::Task<bool> runSelfTimer(int seconds, CaptureSelection selection) override;

private:
    PlatformBackend& m_platform;
    const Screens& m_screens;
    QTimer* m_freedMemoryReturn = nullptr;
    std::unique_ptr<SystemAreaSelector> m_areaSelector;
    std::unique_ptr<OverlayScreenshotTool> m_screenshotTool;
    std::unique_ptr<InteractiveCaptureProvider> m_provider;
    std::unique_ptr<CaptureHistoryAdmission> m_admission;
    std::unique_ptr<AnnotationEditorPresenter> m_editor;
    // What every flow made here shares.
    CaptureFlowController::Parts m_flowParts;
    QPointer<CaptureFlowController> m_controller;
};
