#include "Capture/Scrolling/ScrollingAutoScroller.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

using namespace std::chrono_literals;
using Clock = VirtualTime::Clock;

// A page on a desktop that shows wheel steps late, as a busy GNOME session does through its remote-input session
// and screen-sharing stream: step `index`, sent at `sentAt`, shows at `showsAt(index, sentAt)`, never before the
// step sent ahead of it. Each shown step moves the view 40 rows within a page `pageRows` rows longer than the view;
// the image grows whenever the view goes past the furthest it has been.
struct LateDesktop final : ScrollingAutoScrollTarget
{
    explicit LateDesktop(VirtualTime& clock)
        : time(clock)
    {
    }

    bool isCursorInRegion() const override { return true; }
    qint64 appendedRows() const override { return rows; }
    quint64 currentFrameID() const override { return frameID; }
    qint64 framesMovedBack() const override { return movedBack; }
    ScrollingMotionVerdict latestVerdict() const override { return verdict; }
    QCoro::Task<> frameAfter(quint64 seenFrameID, std::chrono::milliseconds limit) override
    {
        const Clock::time_point giveUpAt = time.now() + limit;
        while (frameID == seenFrameID && time.now() < giveUpAt)
            co_await sleep(10'000'000);
    }
    void autoScrollStepping() override {}
    void autoScrollWaitingForCursor() override {}
    void autoScrollReachedEnd() override { ++reachedEnd; }
    void autoScrollCannotScroll() override { ++cannotScroll; }

    void post(qint32 lines)
    {
        Clock::time_point due = showsAt(sent++, time.now());
        if (!pending.empty())
            due = std::max(due, pending.back().due);
        pending.push_back({due, lines});
    }
    QCoro::Task<> sleep(quint64 nanoseconds)
    {
        co_await pause(nanoseconds);
        while (!pending.empty() && pending.front().due <= time.now()) {
            show(pending.front().lines);
            pending.pop_front();
        }
    }
    void show(qint32 lines)
    {
        const qint64 to = std::clamp<qint64>(offset + (lines < 0 ? 40 : -40), 0, pageRows);
        if (to == offset)
            return;
        offset = to;
        ++frameID;
        if (offset < rows) {
            ++movedBack;
            verdict = ScrollingMotionVerdict::movedBack();
        } else if (offset == rows) {
            verdict = ScrollingMotionVerdict::unmoved();
        } else {
            verdict = ScrollingMotionVerdict::movedBy({}, offset - rows);
            rows = offset;
        }
    }
    bool ended() const { return reachedEnd + cannotScroll > 0; }

    struct Pending
    {
        Clock::time_point due;
        qint32 lines;
    };
    VirtualTime& time;
    std::function<QCoro::Task<>(quint64)> pause = time.sleep();
    std::function<Clock::time_point(int index, Clock::time_point sentAt)> showsAt;
    qint64 pageRows = 0;
    std::deque<Pending> pending;
    int sent = 0;
    qint64 offset = 0;
    qint64 rows = 0;
    quint64 frameID = 1;
    qint64 movedBack = 0;
    ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();
    int reachedEnd = 0;
    int cannotScroll = 0;
};

class ScrollingAutoScrollerLateDesktopTest : public ::testing::Test
{
protected:
    VirtualTime time;
    std::shared_ptr<LateDesktop> desktop = std::make_shared<LateDesktop>(time);

    std::shared_ptr<ScrollingAutoScroller> start()
    {
        auto scroller = ScrollingAutoScroller::create(
            3, 80'000'000, 50'000'000, 60'000, {}, [this](qint32 lines) { desktop->post(lines); },
            [this](quint64 nanoseconds) { return desktop->sleep(nanoseconds); }, time.clock());
        scroller->start(desktop);
        return scroller;
    }
};

}  // namespace

// The first steps of a remote-input session show seconds late: still frames until then are no reason to turn up,
// and the late steps must not be taken for the other direction's.
TEST_F(ScrollingAutoScrollerLateDesktopTest, FirstStepsShownSecondsLateKeepTheDirectionAndTheWholePageIsScrolled)
{
    desktop->pageRows = 1200;
    desktop->showsAt = [](int index, Clock::time_point sentAt) { return sentAt + (index < 6 ? 2500ms : 30ms); };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return desktop->ended(); }));
    EXPECT_EQ(desktop->reachedEnd, 1);
    EXPECT_EQ(scroller->direction(), -1);
    EXPECT_EQ(desktop->rows, 1200);
    EXPECT_EQ(desktop->offset, 1200);
}

// A desktop that showed its first steps late freezes again half way down the page for longer than twenty still
// ticks: the view standing still meanwhile is not the page's end.
TEST_F(ScrollingAutoScrollerLateDesktopTest, ADesktopThatFreezesWhileScrollingDoesNotEndThePagePartWay)
{
    desktop->pageRows = 1600;
    std::optional<Clock::time_point> thawsAt;
    desktop->showsAt = [&thawsAt](int index, Clock::time_point sentAt) {
        if (index < 3)
            return sentAt + 1500ms;
        if (index == 15)
            thawsAt = sentAt + 3000ms;
        if (thawsAt && sentAt < *thawsAt)
            return *thawsAt;
        return sentAt + 30ms;
    };
    const auto scroller = start();
    ASSERT_TRUE(time.runUntil([this] { return desktop->ended(); }));
    EXPECT_EQ(desktop->reachedEnd, 1);
    EXPECT_EQ(desktop->rows, 1600);
}
