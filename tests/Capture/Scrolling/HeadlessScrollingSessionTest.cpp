#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Capture/Screens.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/SyntheticPointer.h"

#include "support/FakeScrollingFrameSource.h"
#include "support/ScrollingPageFixtures.h"
#include "support/VirtualTime.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using namespace ScrollingPageFixtures;

constexpr int rowsPerLine = 5;

// Synthetic input that can be posted or not, and says how often it was asked.
class AnsweringPointer : public SyntheticPointer
{
public:
    explicit AnsweringPointer(bool canPost)
        : m_canPost(canPost)
    {
    }
    bool canPostEvents() override
    {
        ++asked;
        return m_canPost;
    }
    bool postWheelClicks(Wheel, int) override { return m_canPost; }
    bool warpPointer(QPoint) override { return true; }
    std::optional<QPoint> pointerPosition() override { return std::nullopt; }

    int asked = 0;

private:
    bool m_canPost;
};

// The pointer at the test's `at`, which a warp moves there unless the person holds it where it is; ready to post
// as the platform's synthetic input says.
class PlacedPointer final : public ScrollingCapturePointer
{
public:
    PlacedPointer(SyntheticPointer& synthetic, std::optional<QPoint>& at, bool followsWarps = true)
        : m_synthetic(synthetic)
        , m_at(at)
        , m_followsWarps(followsWarps)
    {
    }
    std::optional<QPoint> position() override { return m_at; }
    void warp(QPoint rootPosition) override
    {
        if (m_followsWarps)
            m_at = rootPosition;
    }
    QCoro::Task<bool> readyToPost() override { return m_synthetic.readyToPost(); }
    bool canBeAllowed() override { return m_synthetic.canBeAllowed(); }

private:
    SyntheticPointer& m_synthetic;
    std::optional<QPoint>& m_at;
    bool m_followsWarps;
};

// The test process's backend with synthetic input of the test's own.
class PointerPlatform : public PlatformBackend
{
public:
    explicit PointerPlatform(SyntheticPointer& pointer)
        : m_pointer(pointer)
    {
    }
    QString name() const override { return testPlatform().name(); }
    std::unique_ptr<ScreenSource> createScreenSource() override { return testPlatform().createScreenSource(); }
    ScreenGrabber& stillImageGrabber() override { return testPlatform().stillImageGrabber(); }
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override { return testPlatform().openStreamGrabber(); }
    std::unique_ptr<CursorReader> openCursorReader() override { return testPlatform().openCursorReader(); }
    WindowList& windowList() override { return testPlatform().windowList(); }
    SyntheticPointer& syntheticPointer() override { return m_pointer; }
    TextRecognitionEngines& textRecognition() override { return testPlatform().textRecognition(); }
    bool screenCaptureGranted() override { return testPlatform().screenCaptureGranted(); }
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds timeout,
                                                  std::function<void()> onUnresponsive) override
    {
        return testPlatform().watchDisplay(timeout, std::move(onUnresponsive));
    }

private:
    SyntheticPointer& m_pointer;
};

class HeadlessScrollingSessionTest : public ::testing::Test
{
protected:
    VirtualTime time;
    // The frames come from the fake source below: no display is looked up.
    const Screens noScreens{nullptr};
    Screen screen = makeScreen();
    // 320 x 240 at (100, 100) on a 1920 x 1080 screen.
    QRectF region{100, 100, 320, 240};
    QImage page = textPage(320, 240 + 15 * 120, 61);
    std::shared_ptr<FakeScrollingFrameSource> source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    std::optional<QPoint> pointerAt;
    std::vector<qint32> wheelEvents;
    PlatformBackend* platform = &testPlatform();
    // Whether auto-scroll is permitted; nothing: as the platform's synthetic input says.
    std::optional<bool> permitted = true;
    // Whether the wheel moves the content: a window that takes no wheel events leaves it where it stands.
    bool wheelMoves = true;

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
        s.frame = QRectF{0, 0, 1920, 1080};
        s.visibleFrame = s.frame;
        s.nativeGeometry = QRect(0, 0, 1920, 1080);
        return s;
    }

    HeadlessScrollingSession::Result capture(bool autoScroll, double maxDuration, double idleTimeout)
    {
        HeadlessScrollingSession session(*platform, noScreens, region, screen, autoScroll, maxDuration,
                                         idleTimeout, ScrollingCaptureConfiguration::standard(), pollDrivenSleep(),
                                         [this](const QRectF&, const Screen&) { return source; });
        session.pointer = std::make_shared<PlacedPointer>(platform->syntheticPointer(), pointerAt);
        session.runOptions.now = time.clock();
        if (permitted)
            session.runOptions.isAutoScrollPermitted = [allowed = *permitted] { return allowed; };
        session.runOptions.postScroll = [this](qint32 lines) {
            wheelEvents.push_back(lines);
            if (wheelMoves)
                source->wheel(lines, rowsPerLine);
        };
        HeadlessScrollingSession::Result result;
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            result = co_await session.run();
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        return result;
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
    const auto result = capture(true, 30, 3);
    const auto& image = result.image;
    ASSERT_TRUE(image);
    EXPECT_EQ(result.reason, ScrollingCaptureEndReason::reachedEnd);
    EXPECT_EQ(pointerAt, QRect(100, 100, 320, 240).center());
    QString difference;
    EXPECT_TRUE(sameBytes(*image, expectedStitch(page, page.height()), &difference)) << difference.toStdString();
    EXPECT_EQ(source->stopCalls, 1);
}

TEST_F(HeadlessScrollingSessionTest, AutoScrollIsPermittedByTheSyntheticInputOfThePlatformGiven)
{
    permitted.reset();
    for (const bool canPost : {true, false}) {
        AnsweringPointer pointer(canPost);
        PointerPlatform withPointer(pointer);
        platform = &withPointer;
        wheelEvents.clear();
        source = std::make_shared<FakeScrollingFrameSource>(page, 240);
        const auto result = capture(true, 30, 3);
        ASSERT_TRUE(result.image) << canPost;
        EXPECT_GE(pointer.asked, 1) << canPost;
        EXPECT_EQ(!wheelEvents.empty(), canPost);
        EXPECT_EQ(result.image->height(), canPost ? page.height() : 240) << canPost;
    }
}

TEST_F(HeadlessScrollingSessionTest, DurationsOfAnySizeNeedNoConversion)
{
    const double huge = std::numeric_limits<double>::max();
    const auto image = capture(true, huge, huge).image;
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), page.height());
}

TEST_F(HeadlessScrollingSessionTest, NoWheelEventLeavesTheRegion)
{
    // The user moved the pointer to another window right after the warp: nothing is posted, and the idle
    // timeout ends the capture with the first frame.
    std::optional<QPoint> elsewhere = QPoint(1500, 900);
    auto movedAway = [&] {
        HeadlessScrollingSession session(testPlatform(), noScreens, region, screen, true, 30, 3,
                                         ScrollingCaptureConfiguration::standard(), pollDrivenSleep(), [this](const QRectF&, const Screen&) { return source; });
        session.pointer = std::make_shared<PlacedPointer>(testPlatform().syntheticPointer(), elsewhere, false);
        session.runOptions.now = time.clock();
        session.runOptions.isAutoScrollPermitted = [] { return true; };
        session.runOptions.postScroll = [this](qint32 lines) { wheelEvents.push_back(lines); };
        HeadlessScrollingSession::Result result;
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            result = co_await session.run();
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        return result;
    };
    const auto start = time.now();
    const auto result = movedAway();
    const auto& image = result.image;
    EXPECT_EQ(result.reason, ScrollingCaptureEndReason::pointerLeftRegion);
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
    const auto result = capture(false, 30, 3);
    const auto& image = result.image;
    ASSERT_TRUE(image);
    EXPECT_EQ(result.reason, ScrollingCaptureEndReason::idle);
    EXPECT_TRUE(wheelEvents.empty());
    EXPECT_FALSE(pointerAt);
    EXPECT_EQ(image->height(), 240);
    EXPECT_GE(std::chrono::duration<double>(time.now() - start).count(), 3.0);
}

// A view that stands still under the first steps is the auto-scroller's to judge, however short the idle timeout:
// only once it has tried the other way does it tell a window that does not scroll from a page at its end, and take
// that page back to where it stood.
TEST_F(HeadlessScrollingSessionTest, AStillViewIsJudgedAfterBothWaysWereTriedWhateverTheIdleTimeout)
{
    const int end = page.height() - 240;
    const struct
    {
        const char* name;
        bool wheelMoves;
        int startsAt;
        ScrollingCaptureEndReason expected;
    } cases[] = {
        {"a window that does not scroll", false, 0, ScrollingCaptureEndReason::cannotScroll},
        {"a page at its end", true, end, ScrollingCaptureEndReason::reachedEnd},
    };
    for (const auto& c : cases) {
        source = std::make_shared<FakeScrollingFrameSource>(page, 240);
        source->scrollTo(c.startsAt);
        wheelMoves = c.wheelMoves;
        const auto result = capture(true, 30, 1);
        ASSERT_TRUE(result.image) << c.name;
        EXPECT_EQ(result.reason, c.expected) << c.name;
        EXPECT_EQ(source->offset(), c.startsAt) << c.name;
        QString difference;
        EXPECT_TRUE(sameBytes(*result.image, page.copy(0, c.startsAt, 320, 240).convertToFormat(result.image->format()), &difference))
            << c.name << ": " << difference.toStdString();
    }
}

TEST_F(HeadlessScrollingSessionTest, ZeroDurationGivesTheFirstFrame)
{
    const auto result = capture(true, 0, 3);
    const auto& image = result.image;
    ASSERT_TRUE(image);
    EXPECT_EQ(result.reason, ScrollingCaptureEndReason::deadline);
    EXPECT_EQ(image->height(), 240);
    EXPECT_TRUE(wheelEvents.empty());
}

TEST_F(HeadlessScrollingSessionTest, ContentThatCannotBeFollowedEndsWithAnExactPrefixAndItsReason)
{
    // A blank stretch taller than the region: the view goes blank and stays so while the content still scrolls.
    QImage gapped = textPage(320, 240 + 15 * 120, 62);
    for (int y = 600; y < 600 + 400; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(gapped.scanLine(y)), 320, qRgb(250, 250, 248));
    page = gapped;
    source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    const auto gap = capture(true, 30, 3);
    ASSERT_TRUE(gap.image);
    EXPECT_EQ(gap.reason, ScrollingCaptureEndReason::lostTrack);
    QString difference;
    EXPECT_TRUE(sameBytes(*gap.image, expectedStitch(page, gap.image->height()), &difference)) << difference.toStdString();
    EXPECT_LT(gap.image->height(), page.height());

    // Rows that repeat every 30 rows: the first scroll is already ambiguous, so only the first frame is certain.
    page = periodicPage(320, 240 + 15 * 120, 30, 63);
    source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    const auto grid = capture(true, 30, 3);
    ASSERT_TRUE(grid.image);
    EXPECT_EQ(grid.reason, ScrollingCaptureEndReason::ambiguousContent);
    EXPECT_TRUE(sameBytes(*grid.image, expectedStitch(page, 240), &difference)) << difference.toStdString();

    // One line over and over, a wheel step apart: every step shows the very same pixels, so whether the content
    // scrolled at all cannot be told. That is said, not taken for the end of the page (nor for a window that does
    // not scroll), however long the auto-scroller tries.
    page = periodicPage(320, 240 + 15 * 120, 3 * rowsPerLine, 64);
    source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    const auto same = capture(true, 30, 3);
    ASSERT_TRUE(same.image);
    EXPECT_EQ(same.reason, ScrollingCaptureEndReason::ambiguousContent);
    EXPECT_TRUE(sameBytes(*same.image, expectedStitch(page, 240), &difference)) << difference.toStdString();
}

TEST(HeadlessScrollingSessionEndReasonTest, EndingsMapToReasons)
{
    using Ending = ScrollingCaptureRun::Ending;
    using Reason = ScrollingCaptureEndReason;
    const struct
    {
        std::optional<Ending> ending;
        bool settled;
        bool autoScrolling;
        bool pointerOutside;
        Reason expected;
    } cases[] = {
        {Ending::reachedEnd, true, true, false, Reason::reachedEnd},
        {Ending::reachedEnd, false, true, false, Reason::lostTrack},
        {Ending::idle, true, true, false, Reason::reachedEnd},
        {Ending::idle, false, true, false, Reason::lostTrack},
        {Ending::idle, true, true, true, Reason::pointerLeftRegion},
        {Ending::idle, true, false, false, Reason::idle},
        {Ending::idle, false, false, false, Reason::lostTrack},
        {Ending::cannotScroll, true, true, false, Reason::cannotScroll},
        {Ending::ambiguousContent, true, true, false, Reason::ambiguousContent},
        {Ending::reachedRowLimit, true, true, false, Reason::reachedRowLimit},
        {Ending::streamFailed, false, true, false, Reason::streamFailed},
        {std::nullopt, true, true, false, Reason::deadline},
        {std::nullopt, true, true, true, Reason::pointerLeftRegion},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeadlessScrollingSession::endReason(c.ending, c.settled, c.autoScrolling, c.pointerOutside, false),
                  c.expected)
            << int(c.ending.value_or(Ending(-1))) << " settled " << c.settled << " auto " << c.autoScrolling;
    }
    EXPECT_EQ(HeadlessScrollingSession::endReason(Ending::reachedEnd, true, true, false, true), Reason::cancelled);
}

// A Wayland desktop does not say where the pointer is. Whether or not it let the capture move the pointer to the
// region's centre, the wheel clicks go out and the whole page is captured: the pointer is where the capture put
// it, or where the person left it for the capture.
TEST_F(HeadlessScrollingSessionTest, ADesktopThatKeepsThePointersPositionToItselfIsStillScrolled)
{
    class UntoldPointer final : public SyntheticPointer
    {
    public:
        explicit UntoldPointer(bool moves) : m_moves(moves) {}
        bool canPostEvents() override { return true; }
        bool postWheelClicks(Wheel, int) override { return true; }
        bool warpPointer(QPoint) override { return m_moves; }
        std::optional<QPoint> pointerPosition() override { return std::nullopt; }

    private:
        bool m_moves;
    };
    for (const bool moves : {true, false}) {
        UntoldPointer pointer(moves);
        PointerPlatform withPointer(pointer);
        HeadlessScrollingSession session(withPointer, noScreens, region, screen, true, 30, 3,
                                         ScrollingCaptureConfiguration::standard(), pollDrivenSleep(),
                                         [this](const QRectF&, const Screen&) { return source; });
        source = std::make_shared<FakeScrollingFrameSource>(page, 240);
        session.runOptions.now = time.clock();
        session.runOptions.isAutoScrollPermitted = [] { return true; };
        session.runOptions.postScroll = [this](qint32 lines) { source->wheel(lines, rowsPerLine); };
        HeadlessScrollingSession::Result result;
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            result = co_await session.run();
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        ASSERT_TRUE(result.image) << moves;
        EXPECT_EQ(result.reason, ScrollingCaptureEndReason::reachedEnd) << moves;
        EXPECT_EQ(result.image->height(), page.height()) << moves;
    }
}
