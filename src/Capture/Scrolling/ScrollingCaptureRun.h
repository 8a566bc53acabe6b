#pragma once

#include "Capture/Scrolling/ScrollingAutoScroller.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "Capture/Scrolling/ScrollingCaptureFrameProcessing.h"
#include "Capture/Scrolling/ScrollingCaptureRunListener.h"
#include "Capture/Scrolling/ScrollingCapturePump.h"
#include "Capture/Scrolling/ScrollingFrameArrivals.h"
#include "Capture/Scrolling/ScrollingFrameTakenSignal.h"
#include "Capture/Scrolling/ScrollingFrameSourcing.h"

#include <QCoroTask>
#include <QImage>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The frame loop shared by the interactive and the headless scrolling capture: starts the region's frame source,
// waits for the first frame, feeds every new frame to the pump when its owner polls, keeps track of why the
// capture is ending, arms and disarms the auto-scroller, and renders the stitched image. Main thread only,
// except the stitching itself.
class ScrollingCaptureRun : public std::enable_shared_from_this<ScrollingCaptureRun>, public ScrollingAutoScrollTarget
{
public:
    using Ending = ScrollingCaptureEnding;
    using Clock = std::chrono::steady_clock;
    using Sleep = ScrollingAutoScroller::Sleep;
    using FrameOutcome = ScrollingCaptureFrameOutcome;

    struct Options
    {
        std::optional<ScrollingCapturePreviewRequest> previewRequest;
        std::optional<double> idleTimeoutSeconds;
        Sleep sleep;
        std::function<Clock::time_point()> now;        // default: the steady clock
        std::function<bool()> isAutoScrollPermitted;   // default: never (the session asks its platform)
        // Held weakly; none: nobody hears of frames and auto-scroll.
        std::weak_ptr<ScrollingCaptureRunListener> listener;
        ScrollingAutoScroller::PostScroll postScroll;  // how wheel events are posted; none: the auto-scroller cannot scroll
    };

    // How long start() waits for the first frame: for a source that tells of its frames, woken by each; for one
    // that does not, in paced looks.
    static constexpr std::chrono::milliseconds firstFrameWaitLimit{2400};
    static constexpr quint64 firstFramePauseNanoseconds = 16'000'000;
    // The longest an auto-scroll step waits for the stitcher to finish with the frame before it.
    static constexpr std::chrono::milliseconds frameTakenWaitLimit{2000};

    // The platform's pause on the main thread's event loop.
    static Sleep defaultSleep();

    static std::shared_ptr<ScrollingCaptureRun> create(std::shared_ptr<ScrollingFrameSourcing> source,
                                                       const ScrollingCaptureConfiguration& configuration,
                                                       Options options);

    // Starts the source and waits for the first frame (up to firstFrameWaitLimit); throws the source's error, or the
    // capture error "Timed out waiting for the first scrolling capture frame" after stopping the source.
    QCoro::Task<> start();
    // Processes the newest frame, if any; never throws.
    QCoro::Task<> pollOnce();
    // The owner's pause before each poll, woken by what it waits for, never at a pace: until the source tells of a
    // frame the stitcher has not had, the run ends or stops, interruptPoll() is called, the idle timeout falls due
    // or `dueBy` (the run's clock) comes. A source that does not tell of its frames is looked at once per polling
    // interval instead.
    QCoro::Task<> untilNextPoll(std::optional<Clock::time_point> dueBy = std::nullopt);
    // Ends the owner's pause now (the owner stops polling).
    void interruptPoll();
    // Scrolls while `isCursorInRegion` says the pointer is in the region. False when auto-scroll cannot be armed
    // (stopped, stream failed, or synthetic input not permitted).
    bool armAutoScroll(std::function<bool()> isCursorInRegion);
    void disarmAutoScroll();
    // Before stopping: offers the source's latest frame to the stitcher once more, with no lower limit on the rows
    // it may add, and tells whether the stitched image now ends where the view does. False without a frame.
    QCoro::Task<bool> settleOnLatestFrame();
    // The owner's stop: marks the run stopped, disarms auto-scroll and waits for the source to stop (once).
    QCoro::Task<> stop();
    // The whole stitched image; "scrolling capture produced no image" before a successful start.
    QCoro::Task<QImage> renderFinalImage();

    std::optional<Ending> ending() const { return m_ending; }
    bool isAutoScrolling() const { return m_isAutoScrolling; }
    bool isStopped() const { return m_isStopped; }
    const QImage& firstFrameImage() const { return m_firstFrameImage; }
    const ScrollingCapturePump* pump() const { return m_pump.get(); }
    quint64 pollingIntervalNanoseconds() const { return m_pollingIntervalNanoseconds; }
    const Sleep& sleep() const { return m_sleep; }

private:
    ScrollingCaptureRun() = default;
    QCoro::Task<std::optional<ScrollingFrame>> firstFrame();
    // Finishes once `arrived` holds or `limit` has passed. Woken by each frame `source` tells of; a source that does
    // not tell is looked at every `pauseNanoseconds` through `sleep`. Holds the source, not the run.
    static QCoro::Task<> untilFrame(std::shared_ptr<ScrollingFrameSourcing> source, Sleep sleep,
                                    quint64 pauseNanoseconds, std::chrono::milliseconds limit,
                                    std::function<bool()> arrived);
    bool idleCanEnd() const;
    void noteIdleIfNeeded();
    void endWith(Ending ending);
    void tellFrame(const FrameOutcome& outcome);
    void endAutoScroll(Ending ending);

    // ScrollingAutoScrollTarget
    bool isCursorInRegion() const override;
    qint64 appendedRows() const override;
    quint64 currentFrameID() const override;
    qint64 framesMovedBack() const override { return m_framesMovedBack; }
    ScrollingMotionVerdict latestVerdict() const override { return m_latestVerdict; }
    QCoro::Task<> latestFrameTaken() override;
    QCoro::Task<> frameAfter(quint64 frameID, std::chrono::milliseconds limit) override;
    static QCoro::Task<> waitForFrameAfter(std::weak_ptr<ScrollingCaptureRun> weak, quint64 frameID,
                                           std::chrono::milliseconds limit);
    static QCoro::Task<> waitUntilTaken(std::weak_ptr<ScrollingCaptureRun> weak, quint64 frameID);
    void noteTaken(quint64 frameID);
    void autoScrollStepping() override;
    void autoScrollWaitingForCursor() override;
    void autoScrollReachedEnd() override;
    void autoScrollCannotScroll() override;

    std::shared_ptr<ScrollingFrameSourcing> m_source;
    qint64 m_minimumAppendedRows = 0;
    quint64 m_pollingIntervalNanoseconds = 0;
    Sleep m_sleep;
    std::optional<ScrollingCapturePreviewRequest> m_previewRequest;
    std::optional<double> m_idleTimeoutSeconds;
    std::function<Clock::time_point()> m_now;
    std::function<bool()> m_isAutoScrollPermitted;
    std::weak_ptr<ScrollingCaptureRunListener> m_listener;
    std::function<bool()> m_isCursorInRegion;
    ScrollingAutoScroller::PostScroll m_postScroll;
    std::shared_ptr<ScrollingCapturePump> m_pump;
    std::shared_ptr<ScrollingAutoScroller> m_autoScroller;
    Clock::time_point m_lastGrowthAt;
    bool m_isStopped = false;
    std::optional<Ending> m_ending;
    bool m_isAutoScrolling = false;
    QImage m_firstFrameImage;
    // The newest frame id the stitcher is done with, and the signal that tells each one.
    quint64 m_lastTakenFrameID = 0;
    qint64 m_framesMovedBack = 0;
    ScrollingMotionVerdict m_latestVerdict = ScrollingMotionVerdict::still();
    // The first frame's rows repeat at a fixed pitch: a view that looks the same after a step may have moved.
    bool m_firstViewRepeats = false;
    std::shared_ptr<ScrollingFrameTakenSignal> m_frameTaken = std::make_shared<ScrollingFrameTakenSignal>();
    // What ends the owner's pause: the source's frames, passed on, and the run's own endings and interruptions.
    std::shared_ptr<ScrollingFrameArrivals> m_pollWake = std::make_shared<ScrollingFrameArrivals>();
};
