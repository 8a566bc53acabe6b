#pragma once

#include "Capture/Screen.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "Capture/Scrolling/ScrollingCaptureEndReason.h"
#include "Capture/Scrolling/ScrollingCapturePointer.h"
#include "Capture/Scrolling/ScrollingCaptureRun.h"
#include "Capture/Scrolling/ScrollingFrameSourcing.h"

#include <QCoroTask>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class PlatformBackend;
class Screens;

// A scrolling capture of a given region with nothing on screen, for the command line: runs the capture, lets
// the auto-scroller scroll the content after moving the pointer into the region, polls until something ends
// the capture or the maximum duration has passed, and returns the stitched image.
//
// Wheel events go to the window under the pointer, so the scroller posts only while the pointer really is in
// the region: if the user moves it away, the scroller waits and the idle timeout ends the capture.
class HeadlessScrollingSession
{
public:
    using Sleep = ScrollingCaptureRun::Sleep;
    using MakeFrameSource = std::function<std::shared_ptr<ScrollingFrameSourcing>(const QRectF& region,
                                                                                   const Screen& screen)>;

    // Frames, the pointer and wheel events come from `platform` unless the seams below replace them; `screens`
    // tells which display shows the region. Both outlive the session.
    HeadlessScrollingSession(PlatformBackend& platform, const Screens& screens, QRectF region, Screen screen, bool autoScroll, double maxDurationSeconds,
                             double idleTimeoutSeconds, ScrollingCaptureConfiguration configuration,
                             Sleep sleep = {}, MakeFrameSource makeFrameSource = {});

    struct Result
    {
        std::optional<QImage> image;
        ScrollingCaptureEndReason reason = ScrollingCaptureEndReason::reachedEnd;
    };

    // Each call makes a new frame source and a new run. Start and render errors are thrown; every ending
    // (and the deadline) yields the image stitched so far, with the reason it ended.
    QCoro::Task<Result> run();
    // Ends the polling at once (after a poll under way); the capture is then stopped and rendered as usual.
    void cancel();

    // Seams: the pointer (default: the platform's) and the run's clock, permission check and wheel poster
    // (default: the platform's wheel clicks).
    std::shared_ptr<ScrollingCapturePointer> pointer;
    ScrollingCaptureRun::Options runOptions;

    // The region (global points on `screen`) in X root pixels.
    static QRect regionInRootPixels(const QRectF& region, const Screen& screen);
    // Why a run ended, from the run's ending (none: the deadline), whether the image ends where the view does, and
    // whether the pointer was outside the region while auto-scrolling.
    static ScrollingCaptureEndReason endReason(std::optional<ScrollingCaptureRun::Ending> ending, bool settled,
                                               bool autoScrolling, bool pointerOutside, bool cancelled);

private:
    QRectF m_region;
    Screen m_screen;
    bool m_autoScroll;
    double m_maxDurationSeconds;
    double m_idleTimeoutSeconds;
    ScrollingCaptureConfiguration m_configuration;
    MakeFrameSource m_makeFrameSource;
    bool m_cancelled = false;
    // The run under way, for cancel() to end its pause.
    std::weak_ptr<ScrollingCaptureRun> m_run;
};
