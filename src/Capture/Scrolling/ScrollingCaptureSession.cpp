#include "Capture/Scrolling/ScrollingCaptureSession.h"

#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Capture/Scrolling/ScrollingCaptureFailure.h"
#include "Capture/Scrolling/ScrollingRegionStream.h"
#include "Capture/Scrolling/SyntheticScrollingPointer.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformPermissions.h"
#include "Platform/SyntheticPointer.h"
#include "Utilities/L10n.h"

#include "Utilities/PoolThreadName.h"
#include "Utilities/WorkerResult.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr qint64 regionStreamFrameRate = 30;
// Frames in a row whose view moved where the image cannot follow it before the panel says it lost track.
constexpr qint64 lostTrackingStreak = 5;

namespace Hint {
const char* const waitingForCursor = QT_TRANSLATE_NOOP("L10n", "Move the cursor into the capture area to scroll.");
const char* const autoScrollRefused = QT_TRANSLATE_NOOP("L10n", "This desktop does not let Vellumix send scroll input now. Allow it, or scroll by hand.");
const char* const reachedEnd = QT_TRANSLATE_NOOP("L10n", "Reached the end — click Done to save.");
const char* const cannotScroll = QT_TRANSLATE_NOOP("L10n", "This window can't be auto-scrolled. Scroll manually.");
const char* const rowLimit = QT_TRANSLATE_NOOP("L10n", "Reached the length limit — click Done to save what was stitched.");
const char* const streamStopped = QT_TRANSLATE_NOOP("L10n", "Capture stopped unexpectedly — click Done to save what was stitched.");
const char* const lostTrack = QT_TRANSLATE_NOOP("L10n", "Lost track — scroll back a little to reconnect.");
const char* const repeats = QT_TRANSLATE_NOOP("L10n", "This page repeats, so how far it scrolled can't be told — click Done to save what was stitched.");
const char* const askingForScrollInput = QT_TRANSLATE_NOOP("L10n", "The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.");
}  // namespace Hint

QString hintText(const char* key)
{
    return L10n::translated(QString::fromUtf8(key));
}

}  // namespace

std::shared_ptr<ScrollingCaptureSession> ScrollingCaptureSession::create(
    PlatformBackend& platform, const Screens& screens, CaptureSelection selection, bool autoScroll,
    ScrollingCaptureConfiguration configuration, MakeChrome makeChrome, Sleep sleep, MakeFrameSource makeFrameSource)
{
    std::shared_ptr<ScrollingCaptureSession> session(new ScrollingCaptureSession);
    session->m_platform = &platform;
    session->m_previewScaler = std::make_shared<QThreadPool>();
    session->m_previewScaler->setMaxThreadCount(1);
    session->m_previewScaler->setObjectName(QStringLiteral("vx-scroll-preview"));
    // On a machine short of cores the stitcher comes first: a late preview costs nothing, a late frame its place.
    session->m_previewScaler->setThreadPriority(QThread::LowPriority);
    session->m_selection = std::move(selection);
    session->m_regionInRootPixels = HeadlessScrollingSession::regionInRootPixels(session->m_selection.frame,
                                                                                 session->m_selection.screen);
    session->m_autoScroll = autoScroll;
    session->m_configuration = configuration;
    session->m_makeChrome = std::move(makeChrome);
    session->m_makeFrameSource = std::move(makeFrameSource);
    if (!session->m_makeFrameSource) {
        session->m_makeFrameSource = [&platform, &screens](const CaptureSelection& area) -> std::shared_ptr<ScrollingFrameSourcing> {
            return std::make_shared<ScrollingRegionStream>(platform, screens, area.screen, area.frame,
                                                           regionStreamFrameRate);
        };
    }
    SyntheticPointer& pointer = platform.syntheticPointer();
    session->pointer = std::make_shared<SyntheticScrollingPointer>(pointer);
    session->runOptions.sleep = std::move(sleep);
    session->runOptions.isAutoScrollPermitted = [&platform] { return PlatformPermissions::accessibilityTrusted(platform); };
    session->runOptions.postScroll = ScrollingAutoScroller::wheelClicks(pointer);
    return session;
}

ScrollingCapturePreviewRequest ScrollingCaptureSession::previewRequest() const
{
    const double scale = std::max(m_selection.screen.backingScaleFactor, 1.0);
    return {qint64(std::ceil(scale * m_configuration.previewWidth)),
            qint64(std::ceil(scale * m_selection.screen.visibleFrame.height() * m_configuration.previewMaxHeightRatio))};
}

void ScrollingCaptureSession::advanceTo(LifecycleState state)
{
    if (int(state) > int(m_state))
        m_state = state;
}

bool ScrollingCaptureSession::isCursorInRegion() const
{
    if (const std::optional<QPoint> at = pointer->position())
        return m_regionInRootPixels.contains(*at);
    // The desktop does not say where the pointer is: over the panel (where Auto Scroll was just pressed) its wheel
    // clicks would reach the panel; anywhere else it is taken to be where the person was asked to put it.
    return !(m_chrome && m_chrome->holdsPointer());
}

QCoro::Task<std::optional<QImage>> ScrollingCaptureSession::run()
{
    const auto self = shared_from_this();
    if (m_state != LifecycleState::idle)
        ScrollingCaptureFailure::raise(QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Scrolling capture session can only be run once")));

    const std::shared_ptr<ScrollingFrameSourcing> source = m_makeFrameSource(m_selection);
    ScrollingCaptureRun::Options options = runOptions;
    // The session scales its own previews, off the pump's path (requestPreview()).
    options.previewRequest.reset();
    // Only Done and Cancel end an interactive capture.
    options.idleTimeoutSeconds.reset();
    const std::weak_ptr<ScrollingCaptureSession> weak = weak_from_this();
    options.listener = std::weak_ptr<ScrollingCaptureRunListener>(weak);
    m_run = ScrollingCaptureRun::create(source, m_configuration, std::move(options));
    advanceTo(LifecycleState::presenting);

    std::exception_ptr startError;
    try {
        QCoro::Task<> starting = m_run->start();
        co_await std::move(starting);
    } catch (...) {
        startError = std::current_exception();
    }
    if (startError) {
        m_run.reset();
        advanceTo(LifecycleState::finished);
        std::rethrow_exception(startError);
    }

    m_chrome = m_makeChrome();
    m_chrome->show(m_selection, m_autoScroll, m_run->firstFrameImage(), weak);
    advanceTo(LifecycleState::capturing);
    pollingLoop(weak);
    if (targetWindow != 0)
        m_platform->requestWindowActivation(targetWindow);

    Outcome outcome = co_await m_outcome;
    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::get<std::optional<QImage>>(std::move(outcome));
}

QCoro::Task<> ScrollingCaptureSession::pollingLoop(std::weak_ptr<ScrollingCaptureSession> weak)
{
    for (;;) {
        std::shared_ptr<ScrollingCaptureRun> run;
        if (const auto session = weak.lock(); session && !session->m_pollingCancelled)
            run = session->m_run;
        if (!run)
            break;
        QCoro::Task<> pausing = run->untilNextPoll();
        co_await std::move(pausing);
        const auto session = weak.lock();
        if (!session || session->m_pollingCancelled || session->m_state != LifecycleState::capturing)
            break;
        QCoro::Task<> polling = run->pollOnce();
        co_await std::move(polling);
    }
    if (const auto session = weak.lock())
        session->m_pollingEnded.deliver(true);
}

void ScrollingCaptureSession::done()
{
    if (m_state == LifecycleState::capturing)
        finish(shared_from_this(), true);
}

void ScrollingCaptureSession::cancel()
{
    if (m_state == LifecycleState::capturing)
        finish(shared_from_this(), false);
}

QCoro::Task<> ScrollingCaptureSession::finish(std::shared_ptr<ScrollingCaptureSession> self, bool accepted)
{
    if (self->m_state != LifecycleState::capturing)
        co_return;
    self->advanceTo(LifecycleState::finishing);
    self->m_pollingCancelled = true;
    self->closeChrome();
    const std::shared_ptr<ScrollingCaptureRun> run = self->m_run;
    run->interruptPoll();

    if (!accepted) {
        QCoro::Task<> stopping = run->stop();
        co_await std::move(stopping);
        // A preview still rendering ends before the session does: the worker's executor runs one job at a time,
        // so an empty job queued now finishes after it.
        if (self->m_previewRendering && run->pump()) {
            QCoro::Task<bool> settled = run->pump()->worker()->perform([] { return true; });
            co_await std::move(settled);
        }
        self->m_run.reset();
        self->resume(std::optional<QImage>());
        co_return;
    }

    // No poll may run while the last frame is settled and the image rendered.
    co_await self->m_pollingEnded;
    Outcome outcome;
    try {
        run->disarmAutoScroll();
        // The last scroll step may be shorter than a normal append allows: the image still ends where the view does.
        QCoro::Task<bool> settling = run->settleOnLatestFrame();
        co_await std::move(settling);
        QCoro::Task<> stopping = run->stop();
        co_await std::move(stopping);
        QCoro::Task<QImage> rendering = run->renderFinalImage();
        outcome = std::optional<QImage>(co_await std::move(rendering));
    } catch (...) {
        outcome = std::current_exception();
    }
    if (!run->isStopped()) {
        QCoro::Task<> stopping = run->stop();
        co_await std::move(stopping);
    }
    self->m_run.reset();
    self->resume(std::move(outcome));
}

void ScrollingCaptureSession::resume(Outcome outcome)
{
    if (m_state == LifecycleState::finished)
        return;
    advanceTo(LifecycleState::finished);
    m_outcome.deliver(std::move(outcome));
}

void ScrollingCaptureSession::closeChrome()
{
    if (m_chrome) {
        m_chrome->close();
        m_chrome.reset();
    }
}

void ScrollingCaptureSession::frameProcessed(const ScrollingCaptureFrameOutcome& outcome)
{
    if (std::holds_alternative<std::exception_ptr>(outcome)) {
        // A frame that failed on its own is skipped; a stream that stopped ends the growth of the image.
        if (m_run && m_run->ending() == ScrollingCaptureRun::Ending::streamFailed && m_chrome) {
            turnAutoScrollButtonOff();
            setHint(hintText(Hint::streamStopped));
        }
        return;
    }
    const auto& result = std::get<ScrollingCaptureFrameProcessingResult>(outcome);
    const bool wasAutoScrolling = m_autoScrollButtonActive;
    using Reason = ScrollingMotionVerdict::Reason;
    const ScrollingMotionVerdict& verdict = result.verdict;
    const bool cannotTell = verdict.kind() == ScrollingMotionVerdict::Kind::cannotTell;
    // While the desktop asks whether Vellumix may scroll, its question may lie over the region: a frame that joins
    // nothing then shows the question, not a view that moved, and the hint goes on saying that the desktop asks.
    const bool desktopAsking = m_inputReadiness == InputReadiness::asking;
    if (result.appendedRows > 0) {
        clearLostTrackingHint();
        requestPreview();
    } else if (desktopAsking && !result.reachedRowLimit) {
        // Nothing has scrolled yet: nothing is lost.
    } else if (!result.reachedRowLimit && cannotTell && verdict.reason() == Reason::repeats && wasAutoScrolling
               && m_run && !m_run->isAutoScrolling()) {
        // The content repeats, so the run stopped the auto-scroller; scrolling by hand may still find a match.
        turnAutoScrollButtonOff();
        m_isShowingLostTrackingHint = true;
        setHint(hintText(Hint::repeats));
    } else if (!result.reachedRowLimit) {
        noteMovingIgnoredFrame(result);
    }
    if (result.reachedRowLimit)
        noteRowLimitReached();
    // The run stops the auto-scroller by itself when it ends: the button follows.
    if (m_autoScrollButtonActive && m_run && !m_run->isAutoScrolling())
        turnAutoScrollButtonOff();
}

void ScrollingCaptureSession::toggleAutoScroll()
{
    if (!m_autoScroll || m_state != LifecycleState::capturing || !m_run)
        return;
    if (m_run->isAutoScrolling()) {
        m_run->disarmAutoScroll();
        turnAutoScrollButtonOff();
        setHint(std::nullopt);
        return;
    }
    armAutoScroll();
}

void ScrollingCaptureSession::armAutoScroll()
{
    if (!m_autoScroll || m_state != LifecycleState::capturing || !m_run
        || m_run->ending() == ScrollingCaptureRun::Ending::streamFailed)
        return;
    if (m_inputReadiness != InputReadiness::answered) {
        if (m_inputReadiness == InputReadiness::unknown)
            armAutoScrollWhenInputReady();
        return;
    }
    const std::weak_ptr<ScrollingCaptureSession> weak = weak_from_this();
    const bool armed = m_run->armAutoScroll([weak] {
        const auto session = weak.lock();
        return session && session->isCursorInRegion();
    });
    if (!armed) {
        // Synthetic input is what auto-scroll needs; scrolling by hand goes on. Where the desktop offers none at
        // all, there is no permission to ask for.
        setHint(hintText(pointer->canBeAllowed() ? Hint::autoScrollRefused : Hint::cannotScroll));
        return;
    }
    m_movingIgnoredStreak = 0;
    m_isShowingLostTrackingHint = false;
    m_isShowingRowLimitHint = false;
    m_autoScrollButtonActive = true;
    if (m_chrome)
        m_chrome->setAutoScrollActive(true);
}

QCoro::Task<> ScrollingCaptureSession::armAutoScrollWhenInputReady()
{
    m_inputReadiness = InputReadiness::asking;
    const std::weak_ptr<ScrollingCaptureSession> weak = weak_from_this();
    // Only a desktop that takes its time is asking the person something: a quick answer shows nothing.
    QTimer::singleShot(askingHintDelay, [weak] {
        if (const auto session = weak.lock(); session && session->m_inputReadiness == InputReadiness::asking) {
            session->m_askedThePerson = true;
            session->setHint(hintText(Hint::askingForScrollInput));
        }
    });
    // Kept while it is asked, even if the session goes meanwhile.
    const std::shared_ptr<ScrollingCapturePointer> asked = pointer;
    QCoro::Task<bool> readying = asked->readyToPost();
    co_await std::move(readying);
    const auto session = weak.lock();
    if (!session)
        co_return;
    session->m_inputReadiness = InputReadiness::answered;
    if (session->m_hint == hintText(Hint::askingForScrollInput))
        session->setHint(std::nullopt);
    // The desktop asked the person, who answered it with the pointer: it left the panel, whatever the panel was
    // last told, and is taken to be on the region now, whatever the hint says by then (the question drawn over
    // the region can make the frames under it lose track).
    if (session->m_askedThePerson && session->m_chrome)
        session->m_chrome->forgetPointer();
    session->armAutoScroll();
}

void ScrollingCaptureSession::autoScrollStepping()
{
    setHint(std::nullopt);
}

void ScrollingCaptureSession::autoScrollWaitingForCursor()
{
    setHint(hintText(Hint::waitingForCursor));
}

void ScrollingCaptureSession::autoScrollEnded(ScrollingCaptureEnding ending)
{
    using Ending = ScrollingCaptureRun::Ending;
    turnAutoScrollButtonOff();
    switch (ending) {
    case Ending::reachedEnd:
        confirmEnd(shared_from_this());
        break;
    case Ending::idle:
        setHint(hintText(Hint::reachedEnd));
        break;
    case Ending::cannotScroll:
        setHint(hintText(Hint::cannotScroll));
        break;
    case Ending::reachedRowLimit:
        setHint(hintText(Hint::rowLimit));
        break;
    case Ending::streamFailed:
        setHint(hintText(Hint::streamStopped));
        break;
    case Ending::ambiguousContent:
        setHint(hintText(Hint::repeats));
        break;
    }
}

QCoro::Task<> ScrollingCaptureSession::confirmEnd(std::shared_ptr<ScrollingCaptureSession> self)
{
    const std::shared_ptr<ScrollingCaptureRun> run = self->m_run;
    if (!run)
        co_return;
    // The scroller stops when the view stops changing or when nothing joins any more: only the latest frame lining
    // up with the image's end tells the two apart.
    QCoro::Task<bool> settling = run->settleOnLatestFrame();
    const bool settled = co_await std::move(settling);
    // Pressed again, or finished, meanwhile: that says what is going on now.
    if (self->m_state != LifecycleState::capturing || self->m_run != run || run->isAutoScrolling())
        co_return;
    if (settled) {
        self->setHint(hintText(Hint::reachedEnd));
        co_return;
    }
    self->m_isShowingLostTrackingHint = true;
    self->setHint(hintText(Hint::lostTrack));
}

void ScrollingCaptureSession::noteRowLimitReached()
{
    if (m_isShowingRowLimitHint)
        return;
    m_isShowingRowLimitHint = true;
    turnAutoScrollButtonOff();
    setHint(hintText(Hint::rowLimit));
}

void ScrollingCaptureSession::noteMovingIgnoredFrame(const ScrollingCaptureFrameProcessingResult& result)
{
    // Only the verdict says whether the view moved out of the image's reach: a view that stands still, shows the
    // image's end again with a few rows changed (a clock, a cursor), went back up, or moved too little yet, is not
    // lost.
    if (!result.verdict.movedOutOfReach())
        return;
    if (m_run && m_run->isAutoScrolling())
        return;
    ++m_movingIgnoredStreak;
    if (m_movingIgnoredStreak >= lostTrackingStreak && !m_isShowingLostTrackingHint) {
        m_isShowingLostTrackingHint = true;
        setHint(hintText(Hint::lostTrack));
    }
}

void ScrollingCaptureSession::clearLostTrackingHint()
{
    m_movingIgnoredStreak = 0;
    if (m_isShowingLostTrackingHint) {
        m_isShowingLostTrackingHint = false;
        setHint(std::nullopt);
    }
}

void ScrollingCaptureSession::turnAutoScrollButtonOff()
{
    if (!m_autoScrollButtonActive)
        return;
    m_autoScrollButtonActive = false;
    if (m_chrome)
        m_chrome->setAutoScrollActive(false);
}

void ScrollingCaptureSession::setHint(const std::optional<QString>& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_chrome)
        m_chrome->setHint(hint);
}

void ScrollingCaptureSession::requestPreview()
{
    m_previewWanted = true;
    if (m_previewRendering || m_state != LifecycleState::capturing)
        return;
    m_previewRendering = true;
    previewLoop(shared_from_this());
}

QCoro::Task<> ScrollingCaptureSession::previewLoop(std::shared_ptr<ScrollingCaptureSession> self)
{
    const auto now = [&self] {
        return self->runOptions.now ? self->runOptions.now() : ScrollingCaptureRun::Clock::now();
    };
    while (self->m_previewWanted && self->m_state == LifecycleState::capturing && self->m_run && self->m_run->pump()) {
        const std::shared_ptr<ScrollingCaptureRun> run = self->m_run;
        if (self->m_lastPreviewAt) {
            const auto due = *self->m_lastPreviewAt + previewInterval;
            const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now()).count();
            if (remaining > 0) {
                QCoro::Task<> pausing = run->sleep()(quint64(remaining));
                co_await std::move(pausing);
                if (self->m_state != LifecycleState::capturing)
                    break;
            }
        }
        // Everything appended until now is in this render; later appends ask for the next one.
        self->m_previewWanted = false;
        const std::shared_ptr<ScrollingStitchWorker> worker = run->pump()->worker();
        const ScrollingCapturePreviewRequest request = self->previewRequest();
        QImage image;
        try {
            // Only the list of rows is taken on the worker's thread; the scaling runs beside it, so no frame
            // waits for a preview.
            QCoro::Task<ScrollingCapturePreviewSource> taking = worker->perform([stitcher = &worker->stitcher()] {
                return stitcher->previewSource();
            });
            const ScrollingCapturePreviewSource rows = co_await std::move(taking);
            const std::shared_ptr<QThreadPool> scaler = self->m_previewScaler;
            QFuture<WorkerResult<QImage>> scaled = QtConcurrent::run(scaler.get(), namedAfter(*scaler, [rows, request] {
                return WorkerResult<QImage>::of([&] { return rows.renderPreview(request.maxWidth, request.maxHeight); });
            }));
            WorkerResult<QImage> result = co_await scaled;
            image = result.take();
        } catch (...) {
            // A preview that cannot be made leaves the previous one up; the capture goes on.
        }
        self->m_lastPreviewAt = now();
        if (self->m_state == LifecycleState::capturing && self->m_chrome && !image.isNull())
            self->m_chrome->showPreview(image);
    }
    self->m_previewRendering = false;
}
