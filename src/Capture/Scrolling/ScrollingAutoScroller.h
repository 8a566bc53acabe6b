#pragma once

#include "Capture/Scrolling/ScrollingAutoScrollTarget.h"
#include "Capture/Scrolling/ScrollingMotionVerdict.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SyntheticPointer;

// Scrolls the content under a capture region by itself: one synthetic wheel event per tick while the pointer is
// in the region and the content moves (every few ticks while the view stands still). Each step reads what the frame
// it led to showed (the rows it joined and the judge's verdict on it), in two phases: seeking, until the content
// first moves on (turning the direction once when down does nothing or moves the view back; taking the view back and
// ending when the other way goes back too; giving up when neither way moves anything), then scrolling, until the
// view stops or moves where the image cannot follow.
// A busy desktop may show wheel events seconds after they were sent, most of all the first ones of a remote-input
// session. So stillness turns or ends nothing before the steps sent could have shown: seeking waits
// `firstStepsPatience` from a direction's first step, scrolling waits twice the slowest showing seen so far; while
// it waits, no further steps go out.
// Everything runs on the main thread; the loop suspends only in the injected sleep.
class ScrollingAutoScroller : public std::enable_shared_from_this<ScrollingAutoScroller>
{
public:
    struct Thresholds
    {
        qint64 stallWeightWhenFrameStatic = 8;
        qint64 stallWeightWhenFrameChanged = 1;
        qint64 stallScoreForDirectionFlip = 32;
        qint64 stallScoreForGivingUp = 40;
        qint64 staticTicksForEnd = 20;
        qint64 staticTicksPerStep = 4;
    };

    // Posts one event of that many lines: negative scrolls the content down (towards its end).
    using PostScroll = std::function<void(qint32 lineDelta)>;
    using Sleep = std::function<QCoro::Task<>(quint64 nanoseconds)>;
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // Before the content has first moved, how long a step waits for the frame it leads to: the desktop redraws and
    // the stream delivers that frame some time after the wheel event, at times later than a tick.
    static constexpr std::chrono::milliseconds firstMoveFrameWaitLimit{500};
    // Taking a page at its end back down: how many of the frames that follow are looked at for the view it had.
    static constexpr qint64 returnFrameLooks = 6;
    // How long a direction's first step may take to show before still content turns the direction or gives up.
    static constexpr std::chrono::milliseconds firstStepsPatience{4000};
    // The longest the view may stand still after the newest step before the content counts as ended.
    static constexpr std::chrono::milliseconds longestEndPatience{10000};

    // `postScroll` is required: a scroller without one does not scroll.
    static std::shared_ptr<ScrollingAutoScroller> create(qint32 stepLineCount, quint64 tickIntervalNanoseconds,
                                                         quint64 cursorPollIntervalNanoseconds,
                                                         qint64 maximumAppendedRows, Thresholds thresholds,
                                                         PostScroll postScroll, Sleep sleep, Now now);

    // Starts the loop on a later turn of the main thread and returns at once. The target is held weakly: the loop
    // ends, telling nothing, at its first check after the target is gone.
    void start(std::weak_ptr<ScrollingAutoScrollTarget> target);
    // Ends the running loop at its next check (at the start and after every pause), telling nothing.
    void cancelTask();
    bool hasTask() const { return m_task != nullptr; }

    qint32 stepLineCount() const { return m_stepLineCount; }
    qint64 maximumAppendedRows() const { return m_maximumAppendedRows; }
    qint32 direction() const { return m_direction; }
    // Until the content first moves on: the scroller is still finding out whether, and which way, it scrolls.
    bool isSeeking() const { return m_phase == Phase::seeking; }

    // Posts line-unit wheel events as wheel clicks at the pointer: one click down or up per three lines.
    static PostScroll wheelClicks(SyntheticPointer& pointer);

private:
    struct Task
    {
        bool cancelled = false;
    };
    enum class Phase { seeking, scrolling };
    // What one wheel step led to.
    struct Step
    {
        bool grew = false;          // rows were joined
        bool frameChanged = false;  // a new frame came
        bool movedBack = false;     // a frame showed the content moved back towards its top
        ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();

        // Whether the view went the way that never brings rows.
        bool wentBack(bool afterTurning) const;
    };

    ScrollingAutoScroller() = default;
    static QCoro::Task<> loop(std::weak_ptr<ScrollingAutoScroller> weakScroller, std::shared_ptr<Task> task,
                              std::weak_ptr<ScrollingAutoScrollTarget> weakTarget);
    // Until a frame newer than `frameID` has come (at most firstMoveFrameWaitLimit) and the stitcher is done with
    // the newest one.
    static QCoro::Task<> untilFrameTaken(std::weak_ptr<ScrollingAutoScrollTarget> weakTarget, quint64 frameID);
    // Posts `steps` steps the other way at once and waits until the view is back.
    QCoro::Task<> returnSteps(std::weak_ptr<ScrollingAutoScrollTarget> weakTarget, qint64 steps);
    void postStep();
    // A frame showed what the steps did: the time the oldest step not shown yet took is a measure of the desktop.
    void stepsShown();
    // After the content moved on, how long after the newest step the view must stand still to count as ended.
    Clock::duration endPatience() const;

    qint32 m_stepLineCount = 1;
    quint64 m_tickIntervalNanoseconds = 0;
    quint64 m_cursorPollIntervalNanoseconds = 0;
    qint64 m_maximumAppendedRows = 1;
    Thresholds m_thresholds;
    PostScroll m_postScroll;
    Sleep m_sleep;
    Now m_now;
    std::shared_ptr<Task> m_task;
    qint32 m_direction = -1;
    Phase m_phase = Phase::seeking;
    std::optional<Clock::time_point> m_oldestUnshownStepAt;
    Clock::time_point m_newestStepAt;
    Clock::duration m_slowestShowing{};
};
