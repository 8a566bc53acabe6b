/*
 * Checks how a display selector and a rectangle in pixels become a screen and a frame in global
 * points. The selector is resolved to a screen first, then the rectangle is tested for emptiness,
 * divided by the screen's scale and offset by the screen's origin. The fixture holds three fake
 * screens behind a shared source, so a test can change screens, main screen or pointer and the
 * next call sees it.
 */
#include "Capture/CaptureTarget.h"
#include "Capture/Screens.h"

#include "support/FakeScreenSource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CaptureTarget;

namespace {

class CaptureTargetTest : public ::testing::Test
{
protected:
    // Screen 10 sits at the origin with scale 2. Screen 20 lies to its right and starts 180
    // higher, screen 30 lies to its left, so global coordinates can be negative. The order of
    // adding is the order the indexes count in.
    void SetUp() override
    {
        fake->addScreen(10, {0, 0, 1440, 900}, std::nullopt, 2);
        fake->addScreen(20, {1440, -180, 1920, 1080});
        fake->addScreen(30, {-1280, -124, 1280, 1024});
    }

    // Empty both when no screen matches and when the matching screen has no ID.
    std::optional<quint32> idOf(const Display& display) const
    {
        const auto screen = explicitScreen(display, screens);
        return screen ? screen->displayID : std::nullopt;
    }

    // Declared before the screens, which are built from it; members are initialised in order of
    // declaration.
    std::shared_ptr<FakeScreenSource> fake = std::make_shared<FakeScreenSource>();
    Screens screens{fake};
};

}  // namespace

TEST_F(CaptureTargetTest, SelectorsNameScreens)
{
    // Moves the main screen off the front of the list, so that the two kinds of index give
    // different answers: command-line index 0 is still 10, while URL index 1 is now 20.
    fake->setMainScreen(20);
    const std::vector<std::pair<Display, std::optional<quint32>>> cases = {
        {DisplayID{20}, 20u},
        {DisplayID{99}, std::nullopt},
        {CliIndex{0}, 10u},
        {CliIndex{2}, 30u},
        {CliIndex{-1}, std::nullopt},
        {CliIndex{3}, std::nullopt},
        // Main first: 20, then 10 and 30 in list order.
        {UrlIndex{1}, 20u},
        {UrlIndex{2}, 10u},
        {UrlIndex{3}, 30u},
        {UrlIndex{0}, std::nullopt},
        {UrlIndex{4}, std::nullopt},
        {UnderCursor{}, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(idOf(cases[i].first), cases[i].second) << "case " << i;
}

TEST_F(CaptureTargetTest, OneScreenUrlOneIsCliZero)
{
    fake->clear();
    fake->addScreen(5, {0, 0, 800, 600});
    EXPECT_EQ(explicitScreen(UrlIndex{1}, screens), explicitScreen(CliIndex{0}, screens));
    // Needed beside the comparison, which would also hold if both lookups found nothing.
    EXPECT_TRUE(explicitScreen(UrlIndex{1}, screens));
}

TEST_F(CaptureTargetTest, ResolutionOrderDisplayFirstThenRect)
{
    // Both the display and the rectangle are bad here, and the missing display is the one
    // reported.
    EXPECT_EQ(resolveSelection({0, 0, 0, 10}, DisplayID{99}, screens), SelectionResolution(DisplayNotFound{}));
    EXPECT_EQ(resolveSelection({0, 0, 0, 10}, DisplayID{10}, screens), SelectionResolution(EmptyRect{}));
    EXPECT_EQ(resolveSelection({0, 0, 10, -1}, CliIndex{0}, screens), SelectionResolution(EmptyRect{}));
    // NaN compares false with everything, so a bare "width <= 0" would let it pass. The origin has
    // to be finite too.
    EXPECT_EQ(resolveSelection({0, 0, NAN, 10}, CliIndex{0}, screens), SelectionResolution(EmptyRect{}));
    EXPECT_EQ(resolveSelection({NAN, 0, 10, 10}, CliIndex{0}, screens), SelectionResolution(EmptyRect{}));
    EXPECT_EQ(resolveSelection({0, INFINITY, 10, 10}, CliIndex{0}, screens), SelectionResolution(EmptyRect{}));
    const auto screen = explicitScreen(CliIndex{0}, screens);
    ASSERT_TRUE(screen);
    // The direct conversion refuses the same rectangle with an empty optional, as it has no
    // display lookup to report on.
    EXPECT_FALSE(selection({0, 0, 0, 10}, *screen));
}

TEST_F(CaptureTargetTest, PixelsBecomeGlobalPoints)
{
    // Scale 2, frame (0, 0, 1440, 900).
    const auto result = resolveSelection({0, 0, 400, 200}, DisplayID{10}, screens);
    const auto* chosen = std::get_if<CaptureSelection>(&result);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->screen.displayID, 10u);
    EXPECT_EQ(chosen->frame, QRectF(0, 0, 200, 100));

    // Half a point at scale 2 stays half a point: the capture rounds outward to whole pixels.
    const auto tiny = resolveSelection({10, 10, 1, 1}, DisplayID{10}, screens);
    // Rounding to whole points here would lose the position: 10 / 2 is 5, and one pixel is 0.5
    // points.
    EXPECT_EQ(std::get<CaptureSelection>(tiny).frame, QRectF(5, 5, 0.5, 0.5));
}

TEST_F(CaptureTargetTest, ARegionReachingPastItsScreenIsLeftWhereItWasGiven)
{
    struct Case
    {
        // Counted from the top left corner of the named screen, not of the desktop, and negative
        // values are allowed.
        PixelRect pixels;
        quint32 display;
        QRectF expected;
    };
    const std::vector<Case> cases = {
        // Past the right and bottom edges of the second screen (1440, -180, 1920 x 1080).
        {{1800, 1000, 400, 300}, 20, {1440 + 1800, -180 + 1000, 400, 300}},
        // Before its left and top edges.
        {{-50, -40, 100, 80}, 20, {1440 - 50, -180 - 40, 100, 80}},
        // Larger than the screen.
        {{0, 0, 99999, 99999}, 20, {1440, -180, 99999, 99999}},
        // Wholly off it, where another screen is: still on the screen named, for its capture to refuse.
        {{-1000, 100, 200, 100}, 20, {440, -80, 200, 100}},
        // Scale 2: pixels become half as many points.
        {{2800, 1700, 200, 200}, 10, {1400, 850, 100, 100}},
    };
    // For the scale 2 row, 2800 / 2 and 1700 / 2 give (1400, 850) with a size of 100 x 100, which
    // passes the 1440 x 900 screen on both sides and is still neither moved nor cut.
    for (const Case& c : cases) {
        const auto resolved = resolveSelection(c.pixels, DisplayID{c.display}, screens);
        const auto* chosen = std::get_if<CaptureSelection>(&resolved);
        ASSERT_TRUE(chosen) << c.pixels.x << "," << c.pixels.y;
        EXPECT_EQ(chosen->screen.displayID, c.display);
        EXPECT_EQ(chosen->frame, c.expected) << c.pixels.x << "," << c.pixels.y;
        // The same conversion on a screen the caller already has.
        EXPECT_EQ(selection(c.pixels, chosen->screen), *chosen);
    }
}

TEST_F(CaptureTargetTest, ScaleBelowOneCountsAsOne)
{
    fake->clear();
    fake->addScreen(1, {0, 0, 1000, 1000}, std::nullopt, 0.5);
    // Dividing by the raw 0.5 would double everything to (200, 200, 400, 400); counted as 1, the
    // numbers stay as given.
    const auto result = resolveSelection({100, 100, 200, 200}, CliIndex{0}, screens);
    EXPECT_EQ(std::get<CaptureSelection>(result).frame, QRectF(100, 100, 200, 200));
}

TEST_F(CaptureTargetTest, UnderCursorUsesTheScreenAtTheMouse)
{
    // This point falls in screen 20, which spans 1440 to 3360 across and -180 to 900 down.
    fake->setMouseLocation(QPointF(1500, 400));
    const auto result = resolveSelection({0, 0, 100, 100}, UnderCursor{}, screens);
    ASSERT_TRUE(std::holds_alternative<CaptureSelection>(result));
    EXPECT_EQ(std::get<CaptureSelection>(result).screen.displayID, 20u);

    // A pointer the session does not tell of (Wayland) means the main screen; without screens there is none.
    fake->setMouseLocation(std::nullopt);
    const auto unknown = resolveSelection({0, 0, 100, 100}, UnderCursor{}, screens);
    ASSERT_TRUE(std::holds_alternative<CaptureSelection>(unknown));
    EXPECT_EQ(std::get<CaptureSelection>(unknown).screen.displayID, screens.main()->displayID);
    fake->clear();
    fake->setMouseLocation(std::nullopt);
    EXPECT_EQ(resolveSelection({0, 0, 100, 100}, UnderCursor{}, screens), SelectionResolution(DisplayNotFound{}));
    // A known pointer position does not help either when there is no screen to contain it.
    fake->setMouseLocation(QPointF(1, 1));
    EXPECT_EQ(resolveSelection({0, 0, 100, 100}, UnderCursor{}, screens), SelectionResolution(DisplayNotFound{}));
}

TEST_F(CaptureTargetTest, DisplayResolution)
{
    // The cursor selector is handed on as unspecified, without being settled to a screen here,
    // unlike in the selection tests above.
    EXPECT_EQ(resolveDisplay(UnderCursor{}, screens), DisplayResolution(Unspecified{}));
    // No main screen was set, so the first one added, 10, leads the URL order.
    EXPECT_EQ(resolveDisplay(UrlIndex{1}, screens), DisplayResolution(DisplayID{10}));
    EXPECT_EQ(resolveDisplay(DisplayID{30}, screens), DisplayResolution(DisplayID{30}));
    EXPECT_EQ(resolveDisplay(DisplayID{31}, screens), DisplayResolution(NotFound{}));
    // Becomes index 3, a valid position, but it has no ID to hand back, so the result is the same
    // as for an unknown display.
    fake->addScreen(std::nullopt, {0, -280, 100, 100});
    EXPECT_EQ(resolveDisplay(CliIndex{3}, screens), DisplayResolution(NotFound{}));
}
