#include "Capture/Scrolling/ScrollingAutoScroller.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A window under the region, as the scroller sees it through its target.
struct FakeWindow final : ScrollingAutoScrollTarget
{
    bool isCursorInRegion() const override { return pointerInside; }
    qint64 appendedRows() const override { return rows; }
    quint64 currentFrameID() const override { return frameID; }
    qint64 framesMovedBack() const override { return movedBack; }
    ScrollingMotionVerdict latestVerdict() const override { return verdict; }
    // A step's frame comes `frameDelay` after the tick that posted it, as a desktop redraws and a stream delivers.
    QCoro::Task<> frameAfter(quint64 seenFrameID, std::chrono::milliseconds limit) override
    {
        if (frameID != seenFrameID || !delayedFrame)
            co_return;
        const bool comesInTime = *delayedFrame <= limit;
        co_await sleep(quint64(std::chrono::nanoseconds(comesInTime ? *delayedFrame : limit).count()));
        if (comesInTime && delayedFrame) {
            delayedFrame.reset();
            ++frameID;
            rows += delayedRows;
        }
    }
    void autoScrollStepping() override {}
    void autoScrollWaitingForCursor() override
    {
        ++waits;
        if (pointerReturnsWhileWaiting)
            pointerInside = true;
    }
    void autoScrollReachedEnd() override { ++reachedEnd; }
    void autoScrollCannotScroll() override { ++cannotScroll; }

    bool pointerInside = true;
    qint64 rows = 0;
    quint64 frameID = 1;
    qint64 movedBack = 0;
    ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();
    std::function<void(qint32)> onEvent = [](qint32) {};
    bool pointerReturnsWhileWaiting = false;
    // The frame a step leads to, still on its way: how long after the tick it comes, and the rows it appends.
    std::optional<std::chrono::milliseconds> delayedFrame;
    qint64 delayedRows = 0;
    std::function<QCoro::Task<>(quint64)> sleep;

    std::vector<qint32> events;
    int waits = 0;
    int reachedEnd = 0;
    int cannotScroll = 0;
};

class ScrollingAutoScrollerTest : public ::testing::Test
{
protected:
    VirtualTime time;
    std::shared_ptr<FakeWindow> target = std::make_shared<FakeWindow>();
    FakeWindow& window = *target;

    std::shared_ptr<ScrollingAutoScroller> start()
    {
        window.sleep = time.sleep();
        auto scroller = ScrollingAutoScroller::create(
            3, 80'000'000, 50'000'000, 60'000, {},
            [this](qint32 lines) {
                window.events.push_back(lines);
                window.onEvent(lines);
            },
            time.sleep(), time.clock());
        scroller->start(target);
        return scroller;
    }

    bool ended() const { return window.reachedEnd + window.cannotScroll > 0; }
};

std::vector<qint32> repeated(std::initializer_list<std::pair<qint32, int>> runs)
{
    std::vector<qint32> events;
    for (const auto& [lines, count] : runs)
        events.insert(events.end(), std::size_t(count), lines);
    return events;
}

}  // namespace

TEST_F(ScrollingAutoScrollerTest, StartReturnsBeforeAnythingHappens)
{
    const auto scroller = start();
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(scroller->hasTask());
}

TEST_F(ScrollingAutoScrollerTest, PointerOutsideWaitsWithoutPostingAndNeverEnds)
{
    window.pointerInside = false;
    const auto scroller = start();
    EXPECT_FALSE(time.runUntil([this] { return ended(); }, 200));
    EXPECT_TRUE(window.events.empty());
    EXPECT_GE(window.waits, 200);
    EXPECT_EQ(time.now().time_since_epoch(), std::chrono::milliseconds(50) * time.pauses());
    scroller->cancelTask();
}

// A capture dropped while its pointer is away must not leave the scroller polling for it forever.
TEST_F(ScrollingAutoScrollerTest, TheLoopEndsOnceItsTargetIsGone)
{
    window.pointerInside = false;
    std::shared_ptr<ScrollingAutoScroller> scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return window.waits > 0; }, 10));
    // Only the running loop keeps the scroller now.
    const std::weak_ptr<ScrollingAutoScroller> loopKeeps = scroller;
    scroller.reset();
    target.reset();
    EXPECT_TRUE(time.runUntil([&] { return loopKeeps.expired(); }, 10));
}

TEST_F(ScrollingAutoScrollerTest, RowLimitEndsBeforeAnyEvent)
{
    window.rows = 60'000;
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }, 10));
    EXPECT_EQ(window.reachedEnd, 1);
    EXPECT_TRUE(window.events.empty());
}

TEST_F(ScrollingAutoScrollerTest, StillContentReversesOnceThenGivesUp)
{
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }));
    EXPECT_EQ(window.cannotScroll, 1);
    EXPECT_EQ(window.reachedEnd, 0);
    EXPECT_EQ(window.events, repeated({{-3, 4}, {3, 5}}));
    EXPECT_EQ(scroller->direction(), 1);
}

// Each step's frame comes only after the tick, as through a desktop's screen-sharing stream: the content moves down
// and the scroller keeps its direction, however late within the wait the frame comes; a frame later than that wait
// counts as still content, as before.
TEST_F(ScrollingAutoScrollerTest, AStepWhoseFrameComesAfterTheTickIsNotTakenForStillContent)
{
    struct Case
    {
        std::chrono::milliseconds delay;
        bool reverses;
    };
    for (const Case& c : {Case{std::chrono::milliseconds(100), false}, Case{std::chrono::milliseconds(300), false},
                          Case{ScrollingAutoScroller::firstMoveFrameWaitLimit, false},
                          Case{ScrollingAutoScroller::firstMoveFrameWaitLimit + std::chrono::milliseconds(1), true}}) {
        SCOPED_TRACE(c.delay.count());
        window = FakeWindow();
        window.onEvent = [this, delay = c.delay](qint32 lines) {
            window.delayedFrame = delay;
            window.delayedRows = lines < 0 ? 40 : 0;
        };
        const auto scroller = start();
        ASSERT_TRUE(time.runUntil([this] { return window.events.size() >= 6 || ended(); }));
        scroller->cancelTask();
        EXPECT_EQ(scroller->direction(), c.reverses ? 1 : -1);
        EXPECT_EQ(window.rows > 0, !c.reverses);
    }
}

TEST_F(ScrollingAutoScrollerTest, AnimationWithoutRowsReversesAfterThirtyTwoTicks)
{
    window.onEvent = [this](qint32) { ++window.frameID; };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }));
    EXPECT_EQ(window.cannotScroll, 1);
    EXPECT_EQ(window.events, repeated({{-3, 32}, {3, 40}}));
}

// Twenty still ticks end the content, with a step only every fourth of them: on a busy desktop that shows wheel
// events seconds late, a step on every still tick piled up and scrolled the page on after the end, further than the
// image could follow.
TEST_F(ScrollingAutoScrollerTest, AfterGrowthTwentyStaticTicksEndTheContentWithoutPilingUpSteps)
{
    // The first event scrolls and appends rows; afterwards the content has ended and frames stop coming.
    window.onEvent = [this](qint32) {
        if (window.events.size() == 1) {
            window.rows += 40;
            ++window.frameID;
        }
    };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }));
    EXPECT_EQ(window.reachedEnd, 1);
    // The step that moved, the one that found the view still, and one every four still ticks.
    EXPECT_EQ(window.events.size(), 6u);
}

// After growth, a step whose view moved but joined nothing (an animation at the end of the page, or a view the
// stitcher lost) is the last one: more steps would only carry the view away from the image. A frame that comes a
// little later and joins lets the scrolling go on.
TEST_F(ScrollingAutoScrollerTest, AfterGrowthAStepThatMovesTheViewWithoutRowsIsTheLast)
{
    struct Case
    {
        const char* name;
        std::optional<std::chrono::milliseconds> joiningFrameAfter;
        std::size_t events;
    };
    const Case cases[] = {
        {"nothing joins later", std::nullopt, 2},
        // ... and the next step, which joins nothing, is the last.
        {"the finished redraw joins soon after", std::chrono::milliseconds(200), 3},
        {"a frame too late to count", ScrollingAutoScroller::firstMoveFrameWaitLimit + std::chrono::milliseconds(1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = FakeWindow();
        window.onEvent = [this, &c](qint32) {
            ++window.frameID;
            window.verdict = ScrollingMotionVerdict::cannotTell(ScrollingMotionVerdict::Reason::noOverlap);
            if (window.events.size() == 1)
                window.rows += 40;
            // The second step's frame is caught half drawn; the finished one may follow.
            if (window.events.size() == 2 && c.joiningFrameAfter) {
                window.delayedFrame = *c.joiningFrameAfter;
                window.delayedRows = 40;
            }
        };
        const auto scroller = start();
        time.runUntil([this] { return ended(); });
        scroller->cancelTask();
        EXPECT_EQ(window.events.size(), c.events);
        EXPECT_EQ(window.reachedEnd, 1);
    }
}

// A frame that looks half drawn, or moved too little to join, and stays so: its bottom line may simply be the same
// as the one it replaced (the wrapped tail of a log line). The next step tells, so the scrolling goes on.
TEST_F(ScrollingAutoScrollerTest, AfterGrowthAFrameThatMayBeHalfDrawnDoesNotEndTheScrolling)
{
    using Reason = ScrollingMotionVerdict::Reason;
    for (const Reason reason : {Reason::redrawing, Reason::tooShort}) {
        SCOPED_TRACE(int(reason));
        window = FakeWindow();
        window.onEvent = [this, reason](qint32) {
            ++window.frameID;
            // Every third step's frame is judged so; the step after it joins again.
            if (window.events.size() % 3 == 2) {
                window.verdict = ScrollingMotionVerdict::cannotTell(reason);
                return;
            }
            window.verdict = ScrollingMotionVerdict::movedBy({}, 40);
            window.rows += 40;
        };
        const auto scroller = start();
        ASSERT_TRUE(time.runUntil([this] { return window.events.size() >= 12 || ended(); }));
        scroller->cancelTask();
        EXPECT_FALSE(ended());
        EXPECT_EQ(window.rows, 8 * 40);
    }
}

// Once the content moves, every step's frame may come well after its tick (a busy machine, a slow program): the
// next step waits for it, so the view never runs ahead of what the stitcher has joined.
TEST_F(ScrollingAutoScrollerTest, AfterGrowthAStepWaitsForItsLateFrameBeforeTheNext)
{
    window.onEvent = [this](qint32) {
        window.delayedFrame = std::chrono::milliseconds(300);
        window.delayedRows = 40;
    };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return window.events.size() >= 6; }));
    scroller->cancelTask();
    // The sixth step has just gone out; the five before it each brought their rows first.
    EXPECT_EQ(window.rows, 5 * 40);
    EXPECT_EQ(window.reachedEnd + window.cannotScroll, 0);
}

// A page already at its end: down brings no frame, so the direction turns; up moves the view back, which is never
// stitched. The scroller takes the view back down to where the person left it and reports the end, rather than
// scroll up for dozens of steps.
TEST_F(ScrollingAutoScrollerTest, APageAtItsEndIsReturnedToWhereItWasAndReportedAtItsEnd)
{
    window.onEvent = [this](qint32 lines) {
        if (lines > 0) {
            ++window.frameID;
            ++window.movedBack;
        } else if (window.movedBack > 0) {
            ++window.frameID;  // back where it started
        }
    };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }));
    EXPECT_EQ(window.reachedEnd, 1);
    EXPECT_EQ(window.cannotScroll, 0);
    EXPECT_EQ(window.events, repeated({{-3, 4}, {3, 1}, {-3, 1}}));
}

// The same page on a busy machine: the frames of the steps up are caught half drawn, so the judge cannot say how far
// the view went, only that it changed without joining. Up never brings rows here either: the first such frame
// takes the view back and ends, rather than scrolling up a line at a time for dozens of steps.
TEST_F(ScrollingAutoScrollerTest, AViewThatChangesWithoutJoiningAfterTurningIsTakenBack)
{
    using Reason = ScrollingMotionVerdict::Reason;
    for (const Reason reason : {Reason::noOverlap, Reason::unverified}) {
        SCOPED_TRACE(int(reason));
        window = FakeWindow();
        window.onEvent = [this, reason](qint32 lines) {
            if (lines > 0) {
                ++window.frameID;
                window.verdict = ScrollingMotionVerdict::cannotTell(reason);
            } else if (window.frameID > 1) {
                ++window.frameID;
                window.verdict = ScrollingMotionVerdict::unmoved();  // back where it started
            }
        };
        const auto scroller = start();
        ASSERT_TRUE(time.runUntil([this] { return ended(); }));
        EXPECT_EQ(window.reachedEnd, 1);
        EXPECT_EQ(window.cannotScroll, 0);
        EXPECT_EQ(window.events, repeated({{-3, 4}, {3, 1}, {-3, 1}}));
    }
}

// A wheel that moves this window's content the other way: the first step shows the view going back, so the
// direction turns at once instead of after dozens of steps away from the person's place.
TEST_F(ScrollingAutoScrollerTest, AViewGoingBackOnTheFirstStepTurnsTheDirectionAtOnce)
{
    window.onEvent = [this](qint32 lines) {
        ++window.frameID;
        if (lines < 0)
            ++window.movedBack;
        else
            window.rows += 40;
    };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return window.events.size() >= 4; }));
    scroller->cancelTask();
    EXPECT_EQ(window.events, repeated({{-3, 1}, {3, 3}}));
    EXPECT_EQ(window.rows, 120);
}

TEST_F(ScrollingAutoScrollerTest, TicksWithThePointerOutsideCountForNothing)
{
    // The pointer leaves during every second tick and comes back while the scroller waits for it.
    window.onEvent = [this](qint32) { window.pointerInside = window.events.size() % 2 == 1; };
    window.pointerReturnsWhileWaiting = true;
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return ended(); }));
    EXPECT_EQ(window.cannotScroll, 1);
    // Still content needs 4 + 5 counted ticks; the ticks in between count for nothing.
    EXPECT_EQ(window.events, repeated({{-3, 7}, {3, 10}}));
    EXPECT_EQ(window.waits, 8);
}

TEST_F(ScrollingAutoScrollerTest, CancellingDuringAPauseEndsQuietly)
{
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return !window.events.empty(); }, 10));
    scroller->cancelTask();
    EXPECT_FALSE(scroller->hasTask());
    time.runUntil([] { return false; }, 20);
    EXPECT_EQ(window.events.size(), 1u);
    EXPECT_FALSE(ended());
}
