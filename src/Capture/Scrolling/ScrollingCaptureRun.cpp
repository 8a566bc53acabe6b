#include "Capture/Scrolling/ScrollingCaptureRun.h"

#include "Capture/Scrolling/ScrollingCaptureFailure.h"
#include "Capture/Scrolling/ScrollingFrameArrivals.h"
#include "Capture/Scrolling/ScrollingMotionJudge.h"
#include "Capture/Scrolling/ScrollingSignalWait.h"
#include "Platform/LogCategories.h"

#include <QCoroTimer>

#include <algorithm>

namespace {

constexpr qint32 autoScrollStepLines = 3;
constexpr quint64 autoScrollTickNanoseconds = 80'000'000;
constexpr quint64 autoScrollCursorPollNanoseconds = 50'000'000;
constexpr qint64 autoScrollMaximumRows = 60'000;

}  // namespace

ScrollingCaptureRun::Sleep ScrollingCaptureRun::defaultSleep()
{
    return [](quint64 nanoseconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::nanoseconds(nanoseconds));
    };
}

std::shared_ptr<ScrollingCaptureRun> ScrollingCaptureRun::create(std::shared_ptr<ScrollingFrameSourcing> source,
                                                                 const ScrollingCaptureConfiguration& configuration,
                                                                 Options options)
{
    std::shared_ptr<ScrollingCaptureRun> run(new ScrollingCaptureRun);
    run->m_source = std::move(source);
    run->m_minimumAppendedRows = configuration.minimumAppendedRows;
    run->m_pollingIntervalNanoseconds = configuration.pollingIntervalNanoseconds;
    run->m_sleep = options.sleep ? std::move(options.sleep) : defaultSleep();
    run->m_previewRequest = options.previewRequest;
    run->m_idleTimeoutSeconds = options.idleTimeoutSeconds;
    run->m_now = options.now ? std::move(options.now) : [] { return Clock::now(); };
    run->m_isAutoScrollPermitted = options.isAutoScrollPermitted
        ? std::move(options.isAutoScrollPermitted)
        : [] { return false; };
    run->m_listener = std::move(options.listener);
    run->m_postScroll = std::move(options.postScroll);
    run->m_lastGrowthAt = run->m_now();
    // Passed on where the source tells (its own thread): the pause hears it on the main thread, one hop later.
    if (ScrollingFrameArrivals* arrivals = run->m_source->arrivals())
        QObject::connect(arrivals, &ScrollingFrameArrivals::arrived, run->m_pollWake.get(), &ScrollingFrameArrivals::arrived,
                         Qt::DirectConnection);
    return run;
}

QCoro::Task<> ScrollingCaptureRun::start()
{
    const auto self = shared_from_this();
    co_await m_source->start();
    std::optional<ScrollingFrame> first = co_await firstFrame();
    if (!first) {
        co_await m_source->stop();
        ScrollingCaptureFailure::raise(QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Timed out waiting for the first scrolling capture frame")));
    }
    std::exception_ptr failure;
    try {
        const ScrollingFrameRaster raster(first->pixelBuffer, ScrollingFrameRaster::columnsFor(first->pixelBuffer));
        m_firstFrameImage = raster.makeImage(0);
        m_firstViewRepeats = ScrollingMotionJudge::repeatsWithin(raster);
        m_pump = std::make_shared<ScrollingCapturePump>(raster, first->frameID, m_minimumAppendedRows);
        m_lastTakenFrameID = first->frameID;
        m_lastGrowthAt = m_now();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await m_source->stop();
        std::rethrow_exception(failure);
    }
}

QCoro::Task<std::optional<ScrollingFrame>> ScrollingCaptureRun::firstFrame()
{
    const auto self = shared_from_this();
    std::optional<ScrollingFrame> first;
    co_await untilFrame(m_source, m_sleep, firstFramePauseNanoseconds, firstFrameWaitLimit,
                        [&] { return (first = m_source->latestFrame()).has_value(); });
    co_return first;
}

QCoro::Task<> ScrollingCaptureRun::untilFrame(std::shared_ptr<ScrollingFrameSourcing> source, Sleep sleep,
                                              quint64 pauseNanoseconds, std::chrono::milliseconds limit,
                                              std::function<bool()> arrived)
{
    ScrollingFrameArrivals* arrivals = source->arrivals();
    const auto giveUpAt = Clock::now() + limit;
    // Pauses through the run's own sleep count by what they ask for: its clock need not be the steady one.
    std::chrono::nanoseconds paused{0};
    while (!arrived()) {
        if (arrivals) {
            // Rounded up: the wait never gives up before its limit. A wake that brings nothing (a stop) waits out
            // the rest of it.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - Clock::now());
            if (left.count() <= 0)
                co_return;
            co_await ScrollingSignalWait<ScrollingFrameArrivals>(arrivals, &ScrollingFrameArrivals::arrived, left);
        } else {
            if (pauseNanoseconds == 0 || paused >= limit)
                co_return;
            co_await sleep(pauseNanoseconds);
            paused += std::chrono::nanoseconds(pauseNanoseconds);
        }
    }
}

QCoro::Task<> ScrollingCaptureRun::pollOnce()
{
    if (m_isStopped || !m_pump || m_ending == Ending::streamFailed)
        co_return;
    const auto self = shared_from_this();
    if (const std::exception_ptr error = m_source->stopError()) {
        m_ending = Ending::streamFailed;
        disarmAutoScroll();
        tellFrame(error);
        co_return;
    }
    std::optional<ScrollingFrame> latest = m_source->latestFrame();
    if (!latest) {
        noteIdleIfNeeded();
        co_return;
    }
    const std::shared_ptr<ScrollingCapturePump> pump = m_pump;
    const quint64 latestID = latest->frameID;
    std::optional<ScrollingCaptureFrameProcessingResult> result;
    std::exception_ptr error;
    try {
        auto advancing = pump->advance(std::move(*latest), m_previewRequest);
        result = co_await std::move(advancing);
    } catch (...) {
        error = std::current_exception();
    }
    noteTaken(latestID);
    if (error) {
        tellFrame(error);
        noteIdleIfNeeded();
        co_return;
    }
    if (!result) {
        noteIdleIfNeeded();
        co_return;
    }
    m_latestVerdict = result->verdict;
    using Reason = ScrollingMotionVerdict::Reason;
    const ScrollingMotionVerdict& verdict = result->verdict;
    if (result->appendedRows > 0)
        m_lastGrowthAt = m_now();
    if (result->reachedRowLimit) {
        if (!m_ending)
            endWith(Ending::reachedRowLimit);
    } else if (verdict.kind() == ScrollingMotionVerdict::Kind::cannotTell && verdict.reason() == Reason::repeats) {
        // Any later frame would be joined at a guessed distance: the capture keeps what is certain.
        if (!m_ending)
            endWith(Ending::ambiguousContent);
    } else if (result->appendedRows == 0) {
        if (verdict.kind() == ScrollingMotionVerdict::Kind::movedBack)
            ++m_framesMovedBack;
        noteIdleIfNeeded();
    }
    tellFrame(*result);
}

QCoro::Task<> ScrollingCaptureRun::untilNextPoll(std::optional<Clock::time_point> dueBy)
{
    const auto self = shared_from_this();
    if (!m_source->arrivals()) {
        co_await m_sleep(m_pollingIntervalNanoseconds);
        co_return;
    }
    // While frames can still be taken: one the stitcher has not had ends the pause at once, and an idle timeout
    // ends it when it falls due. After a stop or a failed stream only a wake or `dueBy` does.
    if (m_pump && !m_isStopped && m_ending != Ending::streamFailed) {
        if (const std::optional<ScrollingFrame> latest = m_source->latestFrame();
            latest && latest->frameID > m_lastTakenFrameID)
            co_return;
        if (idleCanEnd()) {
            const auto idleDue = m_lastGrowthAt
                + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*m_idleTimeoutSeconds));
            dueBy = dueBy ? std::min(*dueBy, idleDue) : idleDue;
        }
    }
    std::optional<std::chrono::milliseconds> limit;
    if (dueBy) {
        // Rounded up: the pause never ends before what it waits for is due.
        limit = std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*dueBy - m_now()));
        if (limit->count() == 0)
            co_return;
    }
    const std::shared_ptr<ScrollingFrameArrivals> wake = m_pollWake;
    co_await ScrollingSignalWait<ScrollingFrameArrivals>(wake.get(), &ScrollingFrameArrivals::arrived, limit);
}

void ScrollingCaptureRun::interruptPoll()
{
    emit m_pollWake->arrived();
}

// A view that has not moved on since auto-scroll began is the scroller's to judge while it seeks, with the pointer in
// the region: it tells a window that does not scroll from a page at its end only after trying the other way, and
// takes such a page back to where it stood, which an idle end halfway would not.
bool ScrollingCaptureRun::idleCanEnd() const
{
    if (m_ending || !m_idleTimeoutSeconds)
        return false;
    return !(m_autoScroller && m_autoScroller->isSeeking() && isCursorInRegion());
}

void ScrollingCaptureRun::noteIdleIfNeeded()
{
    if (!idleCanEnd())
        return;
    // Seconds as a double: any timeout compares without overflow.
    const double idleSeconds = std::chrono::duration<double>(m_now() - m_lastGrowthAt).count();
    if (idleSeconds < *m_idleTimeoutSeconds)
        return;
    // Scrolled and never moved on, over content that repeats: it may well have moved, only no frame can show it.
    // That is no end of the content.
    const bool repeatsUnseen = m_isAutoScrolling && appendedRows() == 0 && m_firstViewRepeats;
    endWith(repeatsUnseen ? Ending::ambiguousContent : Ending::idle);
}

void ScrollingCaptureRun::endWith(Ending ending)
{
    qCDebug(lcCapture) << "Scrolling capture: ending" << int(ending) << "after" << appendedRows() << "joined rows";
    m_ending = ending;
    disarmAutoScroll();
    emit m_frameTaken->taken();
    interruptPoll();
}

void ScrollingCaptureRun::noteTaken(quint64 frameID)
{
    m_lastTakenFrameID = std::max(m_lastTakenFrameID, frameID);
    emit m_frameTaken->taken();
}

QCoro::Task<> ScrollingCaptureRun::latestFrameTaken()
{
    return waitUntilTaken(weak_from_this(), currentFrameID());
}

QCoro::Task<> ScrollingCaptureRun::waitUntilTaken(std::weak_ptr<ScrollingCaptureRun> weak, quint64 frameID)
{
    const auto giveUpAt = Clock::now() + frameTakenWaitLimit;
    for (;;) {
        std::shared_ptr<ScrollingFrameTakenSignal> signal;
        {
            const std::shared_ptr<ScrollingCaptureRun> run = weak.lock();
            if (!run || run->m_isStopped || run->m_ending || !run->m_pump || run->m_lastTakenFrameID >= frameID)
                co_return;
            signal = run->m_frameTaken;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUpAt - Clock::now());
        if (left.count() <= 0)
            co_return;
        // Held while waited on: the run may go meanwhile.
        co_await ScrollingSignalWait<ScrollingFrameTakenSignal>(signal.get(), &ScrollingFrameTakenSignal::taken, left);
    }
}

QCoro::Task<> ScrollingCaptureRun::frameAfter(quint64 frameID, std::chrono::milliseconds limit)
{
    return waitForFrameAfter(weak_from_this(), frameID, limit);
}

QCoro::Task<> ScrollingCaptureRun::waitForFrameAfter(std::weak_ptr<ScrollingCaptureRun> weak, quint64 frameID,
                                                     std::chrono::milliseconds limit)
{
    std::shared_ptr<ScrollingCaptureRun> run = weak.lock();
    if (!run)
        co_return;
    QCoro::Task<> waiting = untilFrame(run->m_source, run->m_sleep, run->m_pollingIntervalNanoseconds, limit,
                                       [weak, frameID] {
                                           const std::shared_ptr<ScrollingCaptureRun> alive = weak.lock();
                                           return !alive || alive->m_isStopped || alive->m_ending
                                                  || alive->currentFrameID() != frameID;
                                       });
    // Not held while waited on: the run may go meanwhile, which ends the wait.
    run.reset();
    co_await std::move(waiting);
}

void ScrollingCaptureRun::tellFrame(const FrameOutcome& outcome)
{
    if (const auto listener = m_listener.lock())
        listener->frameProcessed(outcome);
}

bool ScrollingCaptureRun::armAutoScroll(std::function<bool()> isCursorInRegion)
{
    if (m_isStopped || m_ending == Ending::streamFailed || !m_isAutoScrollPermitted())
        return false;
    m_ending.reset();
    m_lastGrowthAt = m_now();
    m_isCursorInRegion = std::move(isCursorInRegion);
    const auto scroller = ScrollingAutoScroller::create(autoScrollStepLines, autoScrollTickNanoseconds,
                                                        autoScrollCursorPollNanoseconds, autoScrollMaximumRows, {},
                                                        m_postScroll, m_sleep, m_now);
    // Held weakly: a run its owner drops is never kept alive by its scroller.
    scroller->start(std::weak_ptr<ScrollingAutoScrollTarget>(weak_from_this()));
    m_autoScroller = scroller;
    m_isAutoScrolling = true;
    return true;
}

bool ScrollingCaptureRun::isCursorInRegion() const
{
    return m_isCursorInRegion && m_isCursorInRegion();
}

qint64 ScrollingCaptureRun::appendedRows() const
{
    return m_pump ? m_pump->appendedRows() : 0;
}

quint64 ScrollingCaptureRun::currentFrameID() const
{
    const auto frame = m_source->latestFrame();
    return frame ? frame->frameID : 0;
}

void ScrollingCaptureRun::autoScrollStepping()
{
    if (const auto listener = m_listener.lock())
        listener->autoScrollStepping();
}

void ScrollingCaptureRun::autoScrollWaitingForCursor()
{
    // With the pointer away no frame may come to look at the idle time: the scroller's own waiting does.
    noteIdleIfNeeded();
    if (const auto listener = m_listener.lock())
        listener->autoScrollWaitingForCursor();
}

void ScrollingCaptureRun::autoScrollCannotScroll()
{
    // Content that repeats looks the same after every step, whether or not it moved.
    endAutoScroll(m_firstViewRepeats ? Ending::ambiguousContent : Ending::cannotScroll);
}

void ScrollingCaptureRun::autoScrollReachedEnd()
{
    // The scroller's own row limit is no end of the content: the image stops short of it.
    endAutoScroll(appendedRows() >= autoScrollMaximumRows ? Ending::reachedRowLimit : Ending::reachedEnd);
}

void ScrollingCaptureRun::endAutoScroll(Ending ending)
{
    if (m_ending)
        return;
    endWith(ending);
    if (const auto listener = m_listener.lock())
        listener->autoScrollEnded(ending);
}

void ScrollingCaptureRun::disarmAutoScroll()
{
    if (m_autoScroller) {
        m_autoScroller->cancelTask();
        m_autoScroller.reset();
    }
    m_isAutoScrolling = false;
}

QCoro::Task<bool> ScrollingCaptureRun::settleOnLatestFrame()
{
    if (!m_pump || m_isStopped)
        co_return false;
    const auto self = shared_from_this();
    std::optional<ScrollingFrame> latest = m_source->latestFrame();
    if (!latest)
        co_return false;
    const std::shared_ptr<ScrollingStitchWorker> worker = m_pump->worker();
    auto job = [worker = worker.get(), frame = std::move(latest->pixelBuffer), columns = m_pump->columns()]() mutable {
        const ScrollingFrameRaster raster(frame, columns);
        frame = QImage();
        return worker->settleOnFinalFrame(raster);
    };
    bool settled = false;
    try {
        QCoro::Task<bool> settling = worker->perform(std::move(job));
        settled = co_await std::move(settling);
    } catch (...) {
        settled = false;
    }
    co_return settled;
}

QCoro::Task<> ScrollingCaptureRun::stop()
{
    if (m_isStopped)
        co_return;
    const auto self = shared_from_this();
    m_isStopped = true;
    disarmAutoScroll();
    emit m_frameTaken->taken();
    interruptPoll();
    co_await m_source->stop();
}

QCoro::Task<QImage> ScrollingCaptureRun::renderFinalImage()
{
    if (!m_pump)
        ScrollingCaptureFailure::raise(QStringLiteral(QT_TRANSLATE_NOOP("L10n", "scrolling capture produced no image")));
    const std::shared_ptr<ScrollingStitchWorker> worker = m_pump->worker();
    QCoro::Task<QImage> rendering = worker->renderFinalImage();
    co_return co_await std::move(rendering);
}
