#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/Scrolling/ScrollingCaptureChrome.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "Capture/Scrolling/ScrollingCapturePointer.h"
#include "Capture/Scrolling/ScrollingCaptureRun.h"
#include "Capture/Scrolling/ScrollingFrameSourcing.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QImage>
#include <QRect>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class PlatformBackend;
class QThreadPool;
class Screens;

// One interactive scrolling capture of a selected region: starts a capture run on the region, shows the chrome
// (outline, control panel, live preview) once the first frame is in, hands every new frame to the stitcher as the
// stream delivers it while the user scrolls with the wheel or lets the auto-scroller scroll, keeps the user
// informed through the panel's hint, and ends only when the user presses Done (the stitched image) or Cancel
// (nothing). No keys, no time limit. Frames take the same path as in the headless capture.
//
// The live preview is scaled beside the stitcher, at most one at a time and no more often than `previewInterval`:
// the stitcher only hands over its list of rows, so no frame waits for a preview.
//
// States only move forward: idle -> presenting (waiting for the first frame) -> capturing (chrome shown) ->
// finishing (Done or Cancel pressed) -> finished (result delivered). Buttons act only while capturing. Main thread.
class ScrollingCaptureSession : public std::enable_shared_from_this<ScrollingCaptureSession>,
                                public ScrollingCaptureRunListener
{
public:
    enum class LifecycleState { idle, presenting, capturing, finishing, finished };

    using Sleep = ScrollingCaptureRun::Sleep;
    using MakeFrameSource = std::function<std::shared_ptr<ScrollingFrameSourcing>(const CaptureSelection&)>;
    using MakeChrome = std::function<std::unique_ptr<ScrollingCaptureChrome>()>;

    static constexpr std::chrono::milliseconds previewInterval{150};

    // Frames, the pointer and wheel events come from `platform` (the region's display found among `screens`)
    // unless the seams replace them; both outlive the session. `autoScroll` offers the Auto Scroll button.
    static std::shared_ptr<ScrollingCaptureSession> create(PlatformBackend& platform, const Screens& screens,
                                                           CaptureSelection selection,
                                                           bool autoScroll, ScrollingCaptureConfiguration configuration,
                                                           MakeChrome makeChrome, Sleep sleep = {},
                                                           MakeFrameSource makeFrameSource = {});

    // Performs the capture, once: the stitched image after Done, nothing after Cancel. Throws the start's error
    // (no window was shown then), a rendering error after Done, and the capture error "Scrolling capture session
    // can only be run once" on a second call.
    QCoro::Task<std::optional<QImage>> run();

    // The chrome's buttons.
    void done();
    void cancel();
    void toggleAutoScroll();

    LifecycleState lifecycleState() const { return m_state; }
    const CaptureSelection& selection() const { return m_selection; }
    std::optional<QString> hint() const { return m_hint; }
    const std::shared_ptr<ScrollingCaptureRun>& captureRun() const { return m_run; }
    // The box the live preview is scaled into, in pixels.
    ScrollingCapturePreviewRequest previewRequest() const;

    // Seams: the desktop's pointer (default: the platform's), and the run's clock, permission check and wheel poster
    // (default: the platform's wheel clicks). Auto Scroll arms once the pointer is ready to post; the hint says the
    // desktop is asking while that takes longer than a moment.
    std::shared_ptr<ScrollingCapturePointer> pointer;
    static constexpr std::chrono::milliseconds askingHintDelay{300};
    // The window of the application being captured (0: none), brought forward once the chrome is up so that the
    // person's scrolling and the auto-scroller's wheel clicks reach it.
    quint64 targetWindow = 0;
    ScrollingCaptureRun::Options runOptions;

private:
    using Outcome = std::variant<std::optional<QImage>, std::exception_ptr>;

    ScrollingCaptureSession() = default;

    void advanceTo(LifecycleState state);
    bool isCursorInRegion() const;

    // ScrollingCaptureRunListener
    void frameProcessed(const ScrollingCaptureFrameOutcome& outcome) override;
    void autoScrollStepping() override;
    void autoScrollWaitingForCursor() override;
    void autoScrollEnded(ScrollingCaptureEnding ending) override;
    void armAutoScroll();
    // Awaits the desktop's synthetic input, then arms Auto Scroll if it is still wanted.
    QCoro::Task<> armAutoScrollWhenInputReady();
    void noteRowLimitReached();
    void noteMovingIgnoredFrame(const ScrollingCaptureFrameProcessingResult& result);
    void clearLostTrackingHint();
    void turnAutoScrollButtonOff();
    void setHint(const std::optional<QString>& hint);
    void requestPreview();
    void closeChrome();
    void resume(Outcome outcome);

    static QCoro::Task<> pollingLoop(std::weak_ptr<ScrollingCaptureSession> weak);
    // After the auto-scroller saw the view stop: "Reached the end" only when the image ends where the view does.
    static QCoro::Task<> confirmEnd(std::shared_ptr<ScrollingCaptureSession> self);
    static QCoro::Task<> previewLoop(std::shared_ptr<ScrollingCaptureSession> self);
    static QCoro::Task<> finish(std::shared_ptr<ScrollingCaptureSession> self, bool accepted);

    PlatformBackend* m_platform = nullptr;
    CaptureSelection m_selection;
    QRect m_regionInRootPixels;
    bool m_autoScroll = false;
    ScrollingCaptureConfiguration m_configuration;
    MakeChrome m_makeChrome;
    MakeFrameSource m_makeFrameSource;

    std::shared_ptr<ScrollingCaptureRun> m_run;
    std::unique_ptr<ScrollingCaptureChrome> m_chrome;
    OneShotResult<Outcome> m_outcome;
    OneShotResult<bool> m_pollingEnded;
    bool m_pollingCancelled = false;
    LifecycleState m_state = LifecycleState::idle;

    std::optional<QString> m_hint;
    bool m_autoScrollButtonActive = false;
    enum class InputReadiness { unknown, asking, answered };
    InputReadiness m_inputReadiness = InputReadiness::unknown;
    // The desktop took long enough to answer that it asked the person (the "asking" hint came up).
    bool m_askedThePerson = false;
    qint64 m_movingIgnoredStreak = 0;
    bool m_isShowingLostTrackingHint = false;
    bool m_isShowingRowLimitHint = false;

    // Scales the live preview, one at a time, beside the stitcher.
    std::shared_ptr<QThreadPool> m_previewScaler;
    bool m_previewWanted = false;
    bool m_previewRendering = false;
    std::optional<ScrollingCaptureRun::Clock::time_point> m_lastPreviewAt;
};
