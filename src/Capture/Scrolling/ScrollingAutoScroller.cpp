#include "Capture/Scrolling/ScrollingAutoScroller.h"

#include "Platform/LogCategories.h"
#include "Platform/SyntheticPointer.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

std::shared_ptr<ScrollingAutoScroller> ScrollingAutoScroller::create(qint32 stepLineCount,
                                                                     quint64 tickIntervalNanoseconds,
                                                                     quint64 cursorPollIntervalNanoseconds,
                                                                     qint64 maximumAppendedRows,
                                                                     Thresholds thresholds, PostScroll postScroll,
                                                                     Sleep sleep, Now now)
{
    std::shared_ptr<ScrollingAutoScroller> scroller(new ScrollingAutoScroller);
    scroller->m_stepLineCount = std::max<qint32>(stepLineCount, 1);
    scroller->m_tickIntervalNanoseconds = tickIntervalNanoseconds;
    scroller->m_cursorPollIntervalNanoseconds = cursorPollIntervalNanoseconds;
    scroller->m_maximumAppendedRows = std::max<qint64>(maximumAppendedRows, 1);
    scroller->m_thresholds = thresholds;
    scroller->m_postScroll = postScroll ? std::move(postScroll) : PostScroll([](qint32) {});
    scroller->m_sleep = std::move(sleep);
    scroller->m_now = now ? std::move(now) : Now([] { return Clock::now(); });
    return scroller;
}

ScrollingAutoScroller::PostScroll ScrollingAutoScroller::wheelClicks(SyntheticPointer& pointer)
{
    return [&pointer](qint32 lineDelta) {
        if (lineDelta == 0)
            return;
        const int clicks = std::max(1, (std::abs(lineDelta) + 1) / 3);
        pointer.postWheelClicks(lineDelta < 0 ? SyntheticPointer::Wheel::down : SyntheticPointer::Wheel::up, clicks);
    };
}

void ScrollingAutoScroller::start(std::weak_ptr<ScrollingAutoScrollTarget> target)
{
    auto task = std::make_shared<Task>();
    m_task = task;
    std::weak_ptr<ScrollingAutoScroller> weak = weak_from_this();
    // The loop first runs on a later turn of the main thread, so start() returns before the target hears anything.
    QTimer::singleShot(0, [weak, task, target = std::move(target)]() mutable {
        loop(std::move(weak), std::move(task), std::move(target));
    });
}

void ScrollingAutoScroller::cancelTask()
{
    if (m_task)
        m_task->cancelled = true;
    m_task.reset();
}

QCoro::Task<> ScrollingAutoScroller::loop(std::weak_ptr<ScrollingAutoScroller> weakScroller,
                                          std::shared_ptr<Task> task, std::weak_ptr<ScrollingAutoScrollTarget> weakTarget)
{
    // From here on the loop keeps the scroller alive until it ends.
    const std::shared_ptr<ScrollingAutoScroller> self = weakScroller.lock();
    if (!self || task->cancelled)
        co_return;
    // The target only while the loop is not suspended: it ends with the target's owner.
    std::shared_ptr<ScrollingAutoScrollTarget> target;
    const Thresholds& limits = self->m_thresholds;
    self->m_phase = Phase::seeking;
    bool hasTurned = false;
    qint64 stallScore = 0;
    qint64 staticTicks = 0;
    qint64 stepsSinceTurn = 0;
    std::optional<Clock::time_point> directionFirstStepAt;
    // Still content turns the direction or gives up only once the direction's first step could have shown.
    const auto patienceOver = [&] {
        return directionFirstStepAt && self->m_now() - *directionFirstStepAt >= firstStepsPatience;
    };
    const auto stallLimit = [&] {
        return hasTurned ? limits.stallScoreForGivingUp : limits.stallScoreForDirectionFlip;
    };
    const auto turn = [&] {
        self->m_direction = -self->m_direction;
        stallScore = 0;
        hasTurned = true;
        directionFirstStepAt.reset();
    };

    for (;;) {
        if (!(target = weakTarget.lock()))
            co_return;
        if (!target->isCursorInRegion()) {
            target->autoScrollWaitingForCursor();
            target.reset();
            co_await self->m_sleep(self->m_cursorPollIntervalNanoseconds);
            if (task->cancelled)
                co_return;
            continue;
        }
        target->autoScrollStepping();
        const qint64 rowsBefore = target->appendedRows();
        if (rowsBefore >= self->m_maximumAppendedRows) {
            target->autoScrollReachedEnd();
            co_return;
        }
        const quint64 frameBefore = target->currentFrameID();
        const qint64 movedBackBefore = target->framesMovedBack();
        // While seeking, a direction whose steps did nothing yet gets no more of them until its first could have
        // shown: late steps would otherwise pile up and carry the view on once the desktop catches up.
        // While the view stands still after moving, the steps already sent may only be late too: a still view gets
        // a step every few ticks only, enough for steps its program or the desktop lost, and none once it has stood
        // still long enough to end.
        const bool sends = self->isSeeking()
                               ? stallScore < stallLimit()
                               : staticTicks % limits.staticTicksPerStep == 0 && staticTicks < limits.staticTicksForEnd;
        if (sends) {
            if (!directionFirstStepAt)
                directionFirstStepAt = self->m_now();
            self->postStep();
            if (hasTurned && self->isSeeking())
                ++stepsSinceTurn;
        }
        target.reset();
        co_await self->m_sleep(self->m_tickIntervalNanoseconds);
        if (task->cancelled || !(target = weakTarget.lock()))
            co_return;
        // A step with no new frame yet says nothing: the desktop redraws and the stream delivers some time after
        // the wheel event, at times later than a tick. While seeking, such steps read as still content would turn
        // the direction against content that scrolls; once it moves, the next step would carry the view further
        // than frame-to-frame alignment can follow. Only the first of a row of still ticks waits, so that the end
        // of the content is still seen in good time.
        if (sends && (self->isSeeking() || staticTicks == 0) && target->currentFrameID() == frameBefore) {
            QCoro::Task<> showing = target->frameAfter(frameBefore, firstMoveFrameWaitLimit);
            target.reset();
            co_await std::move(showing);
            if (task->cancelled || !(target = weakTarget.lock()))
                co_return;
        }
        // The tick is the fastest pace: on a busy machine the next step also waits for the stitcher to take the
        // frame this one led to, rather than scroll further than frame-to-frame alignment can follow.
        QCoro::Task<> taking = target->latestFrameTaken();
        target.reset();
        co_await std::move(taking);
        if (task->cancelled || !(target = weakTarget.lock()))
            co_return;
        // A tick in which the pointer left the region counts for nothing.
        if (!target->isCursorInRegion())
            continue;
        const Step step{target->appendedRows() > rowsBefore, target->currentFrameID() != frameBefore,
                        target->framesMovedBack() > movedBackBefore, target->latestVerdict()};
        if (step.grew || step.movedBack)
            self->stepsShown();
        if (step.frameChanged)
            qCDebug(lcCapture) << "Auto Scroll: a frame" << (step.grew ? "joined rows" : "joined nothing")
                               << "kind" << int(step.verdict.kind()) << "reason" << int(step.verdict.reason());

        if (self->isSeeking()) {
            if (step.grew) {
                self->m_phase = Phase::scrolling;
                stallScore = 0;
                staticTicks = 0;
                continue;
            }
            if (step.wentBack(hasTurned)) {
                // The wheel moves the content, only back towards its top: the other way is the one that brings
                // new rows.
                if (!hasTurned) {
                    turn();
                    continue;
                }
                // Down did nothing and up goes back: the content already stands at its end. The view returns to
                // where the person left it, and the image is that view.
                target.reset();
                QCoro::Task<> returning = self->returnSteps(weakTarget, stepsSinceTurn);
                co_await std::move(returning);
                if (task->cancelled || !(target = weakTarget.lock()))
                    co_return;
                target->autoScrollReachedEnd();
                co_return;
            }
            stallScore += step.frameChanged ? limits.stallWeightWhenFrameChanged : limits.stallWeightWhenFrameStatic;
            if (stallScore < stallLimit() || !patienceOver())
                continue;
            if (hasTurned) {
                target->autoScrollCannotScroll();
                co_return;
            }
            qCDebug(lcCapture) << "Auto Scroll: still content, turning the direction";
            turn();
            continue;
        }
        // Scrolling: the content has moved on at least once.
        if (step.grew) {
            staticTicks = 0;
            continue;
        }
        if (step.frameChanged) {
            // The view moved and nothing joined. A program may still be drawing the step (a partial redraw, a
            // smooth scroll), so a later frame gets a moment; if that does not join either, another step would
            // only carry the view further from the image: the loop stops here, and its owner tells whether the
            // image reached the end of the content or lost it.
            const quint64 frameNow = target->currentFrameID();
            target.reset();
            QCoro::Task<> settling = untilFrameTaken(weakTarget, frameNow);
            co_await std::move(settling);
            if (task->cancelled || !(target = weakTarget.lock()))
                co_return;
            if (target->appendedRows() > rowsBefore) {
                self->stepsShown();
                staticTicks = 0;
                continue;
            }
            // Still no join, but the view is where the image can follow it: a step too short to take (the last
            // lines of a page), or a frame that looked half drawn yet stays as it is. The next step tells.
            const ScrollingMotionVerdict latest = target->latestVerdict();
            if (latest.movedOutOfReach() || latest.kind() == ScrollingMotionVerdict::Kind::movedBack) {
                qCDebug(lcCapture) << "Auto Scroll: the view moved where the image cannot follow, reason"
                                   << int(latest.reason());
                target->autoScrollReachedEnd();
                co_return;
            }
        }
        // The view stands still: the end of the content, or steps the desktop has not shown yet.
        if (++staticTicks >= limits.staticTicksForEnd && self->m_now() - self->m_newestStepAt >= self->endPatience()) {
            qCDebug(lcCapture) << "Auto Scroll: the view stood still; patience"
                               << std::chrono::duration_cast<std::chrono::milliseconds>(self->endPatience()).count()
                               << "ms";
            target->autoScrollReachedEnd();
            co_return;
        }
    }
}

void ScrollingAutoScroller::postStep()
{
    const Clock::time_point now = m_now();
    if (!m_oldestUnshownStepAt)
        m_oldestUnshownStepAt = now;
    m_newestStepAt = now;
    qCDebug(lcCapture) << "Auto Scroll: a step of" << m_stepLineCount * m_direction << "lines";
    m_postScroll(m_stepLineCount * m_direction);
}

void ScrollingAutoScroller::stepsShown()
{
    if (!m_oldestUnshownStepAt)
        return;
    m_slowestShowing = std::max(m_slowestShowing, m_now() - *m_oldestUnshownStepAt);
    m_oldestUnshownStepAt.reset();
}

ScrollingAutoScroller::Clock::duration ScrollingAutoScroller::endPatience() const
{
    return std::min<Clock::duration>(2 * m_slowestShowing, longestEndPatience);
}

bool ScrollingAutoScroller::Step::wentBack(bool afterTurning) const
{
    if (movedBack)
        return true;
    // Turned up after down did nothing, any change that does not join is the view going back towards the top, even
    // where a busy machine caught it half drawn and the verdict cannot say how far it went.
    return afterTurning && frameChanged && (verdict.kind() == ScrollingMotionVerdict::Kind::movedBack
                                            || verdict.movedOutOfReach());
}

QCoro::Task<> ScrollingAutoScroller::returnSteps(std::weak_ptr<ScrollingAutoScrollTarget> weakTarget, qint64 steps)
{
    std::shared_ptr<ScrollingAutoScrollTarget> target = weakTarget.lock();
    if (!target)
        co_return;
    quint64 frame = target->currentFrameID();
    m_postScroll(m_stepLineCount * -m_direction * qint32(steps));
    target.reset();
    // A busy program redraws the steps back over several frames: the view is back once one shows the view the
    // image ends with, or once frames stop coming.
    for (qint64 look = 0; look < returnFrameLooks; ++look) {
        QCoro::Task<> taking = untilFrameTaken(weakTarget, frame);
        co_await std::move(taking);
        if (!(target = weakTarget.lock()))
            co_return;
        const quint64 now = target->currentFrameID();
        const ScrollingMotionVerdict::Kind kind = target->latestVerdict().kind();
        if (now == frame || kind == ScrollingMotionVerdict::Kind::unmoved)
            co_return;
        frame = now;
        target.reset();
    }
}

QCoro::Task<> ScrollingAutoScroller::untilFrameTaken(std::weak_ptr<ScrollingAutoScrollTarget> weakTarget,
                                                     quint64 frameID)
{
    // Each wait holds only its own task: the target may go meanwhile.
    std::shared_ptr<ScrollingAutoScrollTarget> target = weakTarget.lock();
    if (!target)
        co_return;
    QCoro::Task<> showing = target->frameAfter(frameID, firstMoveFrameWaitLimit);
    target.reset();
    co_await std::move(showing);
    if (!(target = weakTarget.lock()))
        co_return;
    QCoro::Task<> taking = target->latestFrameTaken();
    target.reset();
    co_await std::move(taking);
}
