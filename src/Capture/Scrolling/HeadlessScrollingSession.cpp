#include "Capture/Scrolling/HeadlessScrollingSession.h"

#include "Capture/Scrolling/ScrollingAutoScroller.h"
#include "Capture/Scrolling/ScrollingRegionStream.h"
#include "Capture/Scrolling/SyntheticScrollingPointer.h"
#include "Platform/DevicePixelMapping.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformPermissions.h"
#include "Platform/SyntheticPointer.h"

#include <QCoroTimer>

#include <algorithm>

namespace {

constexpr qint64 regionStreamFrameRate = 30;

}  // namespace

HeadlessScrollingSession::HeadlessScrollingSession(PlatformBackend& platform, const Screens& screens, QRectF region, Screen screen, bool autoScroll,
                                                   double maxDurationSeconds, double idleTimeoutSeconds,
                                                   ScrollingCaptureConfiguration configuration, Sleep sleep,
                                                   MakeFrameSource makeFrameSource)
    : m_region(region)
    , m_screen(std::move(screen))
    , m_autoScroll(autoScroll)
    , m_maxDurationSeconds(maxDurationSeconds)
    , m_idleTimeoutSeconds(idleTimeoutSeconds)
    , m_configuration(configuration)
    , m_makeFrameSource(std::move(makeFrameSource))
{
    runOptions.sleep = std::move(sleep);
    if (!m_makeFrameSource) {
        m_makeFrameSource = [&platform, &screens](const QRectF& area, const Screen& on) -> std::shared_ptr<ScrollingFrameSourcing> {
            return std::make_shared<ScrollingRegionStream>(platform, screens, on, area, regionStreamFrameRate);
        };
    }
    SyntheticPointer& synthetic = platform.syntheticPointer();
    pointer = std::make_shared<SyntheticScrollingPointer>(synthetic);
    runOptions.isAutoScrollPermitted = [&platform] { return PlatformPermissions::accessibilityTrusted(platform); };
    runOptions.postScroll = ScrollingAutoScroller::wheelClicks(synthetic);
}

QRect HeadlessScrollingSession::regionInRootPixels(const QRectF& region, const Screen& screen)
{
    const double scale = std::max(screen.backingScaleFactor, 1.0);
    return DevicePixelMapping(screen.frame.normalized().topLeft(), screen.nativeGeometry.topLeft(), scale)
        .toPixels(region.normalized());
}

ScrollingCaptureEndReason HeadlessScrollingSession::endReason(std::optional<ScrollingCaptureRun::Ending> ending,
                                                              bool settled, bool autoScrolling, bool pointerOutside,
                                                              bool cancelled)
{
    using Ending = ScrollingCaptureRun::Ending;
    using Reason = ScrollingCaptureEndReason;
    if (cancelled)
        return Reason::cancelled;
    if (!ending)
        return autoScrolling && pointerOutside ? Reason::pointerLeftRegion : Reason::deadline;
    switch (*ending) {
    case Ending::reachedEnd:
        return settled ? Reason::reachedEnd : Reason::lostTrack;
    case Ending::idle:
        if (autoScrolling)
            return pointerOutside ? Reason::pointerLeftRegion : settled ? Reason::reachedEnd : Reason::lostTrack;
        return settled ? Reason::idle : Reason::lostTrack;
    case Ending::cannotScroll:
        return Reason::cannotScroll;
    case Ending::reachedRowLimit:
        return Reason::reachedRowLimit;
    case Ending::streamFailed:
        return Reason::streamFailed;
    case Ending::ambiguousContent:
        return Reason::ambiguousContent;
    }
    return Reason::lostTrack;
}

void HeadlessScrollingSession::cancel()
{
    m_cancelled = true;
    if (const std::shared_ptr<ScrollingCaptureRun> run = m_run.lock())
        run->interruptPoll();
}

QCoro::Task<HeadlessScrollingSession::Result> HeadlessScrollingSession::run()
{
    const std::shared_ptr<ScrollingFrameSourcing> source = m_makeFrameSource(m_region, m_screen);
    ScrollingCaptureRun::Options options = runOptions;
    options.previewRequest.reset();
    options.idleTimeoutSeconds = m_idleTimeoutSeconds;
    options.listener.reset();  // the run's own ending is all this session needs
    const auto run = ScrollingCaptureRun::create(source, m_configuration, std::move(options));
    m_run = run;
    const auto clock = runOptions.now ? runOptions.now : [] { return ScrollingCaptureRun::Clock::now(); };

    QCoro::Task<> starting = run->start();
    co_await std::move(starting);

    bool autoScrolling = false;
    std::function<bool()> isCursorInRegion = [] { return true; };
    // No time at all: the image is the first frame, and nothing is scrolled.
    const bool lastsAtAll = m_maxDurationSeconds > 0;
    if (m_autoScroll && lastsAtAll) {
        // The desktop may first set up synthetic input (and ask the person): awaited, not waited for.
        const std::shared_ptr<ScrollingCapturePointer> scrolling = pointer;
        QCoro::Task<bool> readying = scrolling->readyToPost();
        co_await std::move(readying);
        const QRect target = regionInRootPixels(m_region, m_screen);
        scrolling->warp(target.center());
        isCursorInRegion = [scrolling, target] {
            // A desktop that does not say where the pointer is leaves it where the person put it: over the region.
            const std::optional<QPoint> at = scrolling->position();
            return !at || target.contains(*at);
        };
        // Refused (no synthetic input): the capture goes on without scrolling.
        autoScrolling = run->armAutoScroll(isCursorInRegion);
    }

    // Elapsed time compared in seconds as doubles: a duration of any size needs no conversion that could overflow.
    const ScrollingCaptureRun::Clock::time_point started = clock();
    const auto beforeDeadline = [&] {
        return std::chrono::duration<double>(clock() - started).count() < m_maxDurationSeconds;
    };
    // The pause also ends at the deadline, or after a day when that is later (and is then begun again).
    const auto pauseDue = [&] {
        const double left = m_maxDurationSeconds - std::chrono::duration<double>(clock() - started).count();
        return clock() + std::chrono::duration_cast<ScrollingCaptureRun::Clock::duration>(
                   std::chrono::duration<double>(std::clamp(left, 0.0, 24.0 * 60 * 60)));
    };
    while (beforeDeadline() && !run->ending() && !m_cancelled) {
        QCoro::Task<> pausing = run->untilNextPoll(pauseDue());
        co_await std::move(pausing);
        QCoro::Task<> polling = run->pollOnce();
        co_await std::move(polling);
    }
    // No more wheel events: the view stays on what the last frame shows while the capture settles on it.
    run->disarmAutoScroll();
    const bool pointerOutside = autoScrolling && !isCursorInRegion();
    bool settled = false;
    if (lastsAtAll) {
        QCoro::Task<bool> settling = run->settleOnLatestFrame();
        settled = co_await std::move(settling);
    }
    Result result;
    result.reason = endReason(run->ending(), settled, autoScrolling, pointerOutside, m_cancelled);
    QCoro::Task<> stopping = run->stop();
    co_await std::move(stopping);
    QCoro::Task<QImage> rendering = run->renderFinalImage();
    result.image = co_await std::move(rendering);
    co_return result;
}
