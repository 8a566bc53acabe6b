/*
 * Checks how a global point is given to a screen, how a frozen frame is found again and how screen
 * changes are reported, with no real screens involved. The index functions get plain rectangles,
 * while the other lookups go through Screens to a FakeScreenSource that the test changes as it
 * goes. Screens holds no copy of the arrangement: what is added to the fake later is seen by the
 * next call. Change reports arrive through the event loop, so the observer tests run processEvents
 * before they read their counters.
 */
#include "Capture/FrozenScreens.h"
#include "Capture/ScreenGeometry.h"
#include "Capture/ScreenLocator.h"
#include "Capture/ScreenTopologyObserver.h"
#include "Capture/Screens.h"

#include "support/FakeScreenSource.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An empty result means either that no screen was found or that the one found has no identifier. A
// test that must tell these apart calls screenContaining itself.
std::optional<quint32> idAt(const QPointF& point, const Screens& screens)
{
    const auto screen = ScreenLocator::screenContaining(point, screens);
    return screen ? screen->displayID : std::nullopt;
}

}  // namespace

TEST(ScreenLocator, ContainmentIsInclusiveAndFirstWins)
{
    // The two frames share the edge x = 100. (100, 50) lies in both and goes to index 0; (100.5,
    // 50) lies only in the second. The far corner (200, 100) still counts as inside.
    const std::vector<QRectF> frames = {{0, 0, 100, 100}, {100, 0, 100, 100}};
    const std::vector<std::pair<QPointF, std::optional<size_t>>> cases = {
        {{50, 50}, 0},  {{100, 50}, 0}, {{100.5, 50}, 1}, {{200, 100}, 1},
        {{0, 0}, 0},    {{-0.1, 0}, std::nullopt}, {{150, 100.1}, std::nullopt},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(ScreenLocator::indexOfScreenContaining(point, frames), expected) << point.x() << "," << point.y();
    // Negative sizes are normalised.
    EXPECT_EQ(ScreenLocator::indexOfScreenContaining({50, 50}, {{100, 100, -100, -100}}), 0u);
}

TEST(ScreenLocator, NearestBySquaredDistanceFirstOnTies)
{
    // An L-shaped arrangement with a gap at the top right.
    const std::vector<QRectF> frames = {{0, 0, 100, 100}, {100, -100, 100, 100}, {0, 100, 100, 100}};
    // For (150, 50) the right edge of screen 0 and the bottom of screen 1 are both 50 away, 2500
    // squared, so the lower index wins. At (150, 10) it is 2500 against 100, and screen 1 wins.
    // (150, 150) is 2500 from screen 2 but 50² + 50² = 5000 from screen 0.
    const std::vector<std::pair<QPointF, std::optional<size_t>>> cases = {
        {{150, 50}, 0},    // in the gap, equally near screens 0 and 1: the first
        {{150, 10}, 1},
        {{150, 150}, 2},
        {{300, -50}, 1},
        {{50, 500}, 2},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(ScreenLocator::indexOfNearestScreen(point, frames), expected) << point.x() << "," << point.y();
    EXPECT_EQ(ScreenLocator::indexOfNearestScreen({1, 1}, {}), std::nullopt);
}

TEST(ScreenGeometry, FiniteWithPositiveSize)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(ScreenGeometry::isFiniteWithPositiveSize({-50, -50, 10, 10}));
    // Each rectangle breaks a single rule, so one missing check is enough to fail. The accepted
    // one above has a negative origin: only the size must be positive.
    for (const QRectF& rect : {QRectF(inf, 0, 10, 10), QRectF(0, nan, 10, 10), QRectF(0, 0, 0, 10), QRectF(0, 0, 10, 0),
                             QRectF(0, 0, -10, 10), QRectF(0, 0, inf, 10), QRectF(0, 0, 10, nan)})
        EXPECT_FALSE(ScreenGeometry::isFiniteWithPositiveSize(rect));
}

TEST(ScreenLocator, ScreensOfTheSourceInGlobalPoints)
{
    auto fake = std::make_shared<FakeScreenSource>();
    // Built while the source is still empty; the screens added below must show up all the same.
    const Screens connected(fake);
    fake->addScreen(1, {0, 0, 1920, 1080}, QRectF(0, 30, 1920, 1050));
    fake->addScreen(2, {1920, -360, 2560, 1440}, std::nullopt, 2);
    fake->addScreen(3, {0, -1080, 1920, 1080});

    const std::vector<Screen> screens = connected.all();
    ASSERT_EQ(screens.size(), 3u);
    // The second screen reaches 360 points above the primary's top.
    EXPECT_EQ(screens[1].frame, QRectF(1920, -360, 2560, 1440));
    // The scale is reported beside the frame and does not divide it: the frame keeps the 2560 x
    // 1440 given to the fake.
    EXPECT_EQ(screens[1].backingScaleFactor, 2);
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 30, 1920, 1050));

    // Screen 1 covers x from 0 up to but not including 1920, so (1920, 580) belongs to screen 2,
    // where the inclusive rule of indexOfScreenContaining would give the first. Screen 3 ends just
    // before y = 0 in the same way. (5000, 880) is 520 to the right of screen 2, which ends at
    // 4480.
    const std::vector<std::pair<QPointF, std::optional<quint32>>> cases = {
        {{100, 980}, 1},
        {{1920, 580}, 2},    // on the shared edge the platform's half-open bounds decide
        {{1000, 0}, 1},      // likewise: the primary's top row is the primary's
        {{1000, -1}, 3},
        {{5000, 880}, 2},    // outside: nearest
        {{-10, -920}, 3},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(idAt(point, connected), expected) << point.x() << "," << point.y();

    fake->setMouseLocation(QPointF(2000, -320));
    ASSERT_TRUE(connected.mouseLocation());
    EXPECT_EQ(*connected.mouseLocation(), QPointF(2000, -320));
    EXPECT_EQ(idAt(*connected.mouseLocation(), connected), 2u);

    // With no screens left there is no nearest one to fall back on either.
    fake->clear();
    EXPECT_EQ(idAt({1, 1}, connected), std::nullopt);
}

TEST(ScreenLocator, ScreenWithoutIdentifierFoundByFrames)
{
    auto fake = std::make_shared<FakeScreenSource>();
    const Screens connected(fake);
    fake->addScreen(std::nullopt, {0, 0, 800, 600});
    const auto screen = ScreenLocator::screenContaining({10, 10}, connected);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->displayID);
    FrozenScreens frozen;
    // The frame has the same rectangle as the screen, and identifier 0. It must not be found: a
    // missing identifier is not the same as 0, and an equal rectangle is no substitute for it.
    frozen.frames.push_back({0, {0, 0, 800, 600}, QImage(), 1});
    EXPECT_FALSE(frozen.frame(*screen));
}

TEST(FrozenScreens, FrameByDisplayIdentifier)
{
    FrozenScreens frozen;
    frozen.frames.push_back({1, {0, 0, 10, 10}, QImage(10, 10, QImage::Format_RGB32), 1});
    frozen.frames.push_back({2, {10, 0, 10, 10}, QImage(20, 20, QImage::Format_RGB32), 2});
    const auto found = frozen.frame(FakeScreenSource::makeScreen(2, {10, 0, 10, 10}));
    ASSERT_TRUE(found);
    // The scale tells the two entries apart: 2 belongs to the frame stored under identifier 2.
    EXPECT_EQ(found->pointPixelScale, 2);
    EXPECT_FALSE(frozen.frame(FakeScreenSource::makeScreen(3, {0, 0, 1, 1})));
}

TEST(ScreenTopologyObserver, OneCallPerChangeOnTheMainThreadAfterTheAnnouncement)
{
    auto fake = std::make_shared<FakeScreenSource>();
    const Screens connected(fake);
    int calls = 0;
    bool onMainThread = true;
    // The observation lasts as long as the token. The token is declared after the variables the
    // callback captures by reference, so it is destroyed before them.
    auto token = ScreenTopologyObserver::observe(connected, [&] {
        ++calls;
        // Once false this stays false, so a single call on a wrong thread is not hidden by later
        // ones.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    fake->announceChange();
    fake->announceChange();
    fake->announceChange();
    EXPECT_EQ(calls, 0);  // never inside the announcement itself
    QCoreApplication::processEvents();
    // Three announcements give three calls; they are not merged into one while they wait in the
    // event loop.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(onMainThread);

    token.reset();
    fake->announceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

TEST(ScreenTopologyObserver, ChangesAreHeardOnlyFromTheObservedScreens)
{
    auto first = std::make_shared<FakeScreenSource>();
    auto second = std::make_shared<FakeScreenSource>();
    const Screens firstScreens(first);
    const Screens secondScreens(second);
    int heardFirst = 0;
    int heardSecond = 0;
    auto firstToken = ScreenTopologyObserver::observe(firstScreens, [&] { ++heardFirst; });
    auto secondToken = ScreenTopologyObserver::observe(secondScreens, [&] { ++heardSecond; });
    first->announceChange();
    // Runs whatever either observer has pending, so a report that wrongly reached the second would
    // be counted by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(heardFirst, 1);
    EXPECT_EQ(heardSecond, 0);
}
