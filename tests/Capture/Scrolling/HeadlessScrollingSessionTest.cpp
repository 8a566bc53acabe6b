#include "Capture/Scrolling/HeadlessScrollingSession.h"

#include "support/FakeScrollingFrameSource.h"
#include "support/ScrollingPageFixtures.h"
#include "support/VirtualTime.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace ScrollingPageFixtures;

constexpr int rowsPerLine = 5;

class HeadlessScrollingSessionTest : public ::testing::Test
{
protected:
    VirtualTime time;
    Screen screen = makeScreen();
    // 320 x 240 at (100, 100) from the top-left of a 1920 x 1080 screen.
    Rect region{100, 1080 - 100 - 240, 320, 240};
    QImage page = textPage(320, 240 + 15 * 120, 61);
    std::shared_ptr<FakeScrollingFrameSource> source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    std::optional<QPoint> pointerAt;
    std::vector<qint32> wheelEvents;

    // The session's polling loop moves the virtual clock; the auto-scroller's pauses follow it.
    HeadlessScrollingSession::Sleep pollDrivenSleep()
    {
        return time.sleepDrivenBy(ScrollingCaptureConfiguration::standard().pollingIntervalNanoseconds);
    }

    static Screen makeScreen()
    {
        Screen s;
        s.name = QStringLiteral("screen");
        s.displayID = 1;
        s.frame = Rect{0, 0, 1920, 1080};
        s.visibleFrame = s.frame;
        s.rootFrame = s.frame;
        s.nativeGeometry = QRect(0, 0, 1920, 1080);
        return s;
    }

    std::optional<QImage> capture(bool autoScroll, double maxDuration, double idleTimeout)
    {
        HeadlessScrollingSession session(testPlatform(), region, screen, autoScroll, maxDuration, idleTimeout,
                                         ScrollingCaptureConfiguration::standard(), pollDrivenSleep(),
                                         [this](const Rect&, const Screen&) { return source; });
        session.pointer.warp = [this](QPoint at) { pointerAt = at; };
        session.pointer.position = [this] { return pointerAt; };
        session.runOptions.now = time.clock();
        session.runOptions.isAutoScrollPermitted = [] { return true; };
        session.runOptions.postScroll = [this](qint32 lines) {
            wheelEvents.push_back(lines);
            source->wheel(lines, rowsPerLine);
        };
        std::optional<QImage> image;
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            image = co_await session.run();
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        return image;
    }
};

}  // namespace

TEST_F(HeadlessScrollingSessionTest, RegionMapsToRootPixels)
{
    EXPECT_EQ(HeadlessScrollingSession::regionInRootPixels(region, screen), QRect(100, 100, 320, 240));
    Screen scaled = screen;
    scaled.backingScaleFactor = 2;
    scaled.nativeGeometry = QRect(1920, 0, 3840, 2160);
    EXPECT_EQ(HeadlessScrollingSession::regionInRootPixels(region, scaled), QRect(2120, 200, 640, 480));
}

TEST_F(HeadlessScrollingSessionTest, AutoScrollCapturesTheWholePageAndEndsByItself)
{
    const auto image = capture(true, 30, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(pointerAt, QRect(100, 100, 320, 240).center());
    QString difference;
    EXPECT_TRUE(sameBytes(*image, expectedStitch(page, page.height()), &difference)) << difference.toStdString();
    EXPECT_EQ(source->stopCalls, 1);
}

TEST_F(HeadlessScrollingSessionTest, DurationsOfAnySizeNeedNoConversion)
{
    const double huge = std::numeric_limits<double>::max();
    const auto image = capture(true, huge, huge);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), page.height());
}

TEST_F(HeadlessScrollingSessionTest, NoWheelEventLeavesTheRegion)
{
    // The user moved the pointer to another window right after the warp: nothing is posted, and the idle
    // timeout ends the capture with the first frame.
    const QPoint elsewhere(1500, 900);
    auto movedAway = [&] {
        HeadlessScrollingSession session(testPlatform(), region, screen, true, 30, 3, ScrollingCaptureConfiguration::standard(),
                                         pollDrivenSleep(), [this](const Rect&, const Screen&) { return source; });
        session.pointer.warp = [](QPoint) {};
        session.pointer.position = [elsewhere] { return std::optional<QPoint>(elsewhere); };
        session.runOptions.now = time.clock();
        session.runOptions.isAutoScrollPermitted = [] { return true; };
        session.runOptions.postScroll = [this](qint32 lines) { wheelEvents.push_back(lines); };
        std::optional<QImage> image;
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            image = co_await session.run();
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        return image;
    };
    const auto start = time.now();
    const auto image = movedAway();
    EXPECT_TRUE(wheelEvents.empty());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), 240);
    const double seconds = std::chrono::duration<double>(time.now() - start).count();
    EXPECT_GE(seconds, 3.0);
    EXPECT_LT(seconds, 3.1);
}

TEST_F(HeadlessScrollingSessionTest, WithoutAutoScrollAStaticWindowEndsIdle)
{
    const auto start = time.now();
    const auto image = capture(false, 30, 3);
    ASSERT_TRUE(image);
    EXPECT_TRUE(wheelEvents.empty());
    EXPECT_FALSE(pointerAt);
    EXPECT_EQ(image->height(), 240);
    EXPECT_GE(std::chrono::duration<double>(time.now() - start).count(), 3.0);
}

TEST_F(HeadlessScrollingSessionTest, ZeroDurationGivesTheFirstFrame)
{
    const auto image = capture(true, 0, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), 240);
    EXPECT_TRUE(wheelEvents.empty());
}
