/*
 * Checks how a captured area or display is stored as JSON and found again later. decode() and
 * encode() convert between the text and the value, areaOf() turns a selection in desktop
 * coordinates into one measured from its screen's corner, and resolveArea() goes back to desktop
 * coordinates, using another screen when the stored one is not connected. Resolving is tried first
 * on plain layouts, then on a fake source whose screens change between calls.
 */
#include "Capture/Screens.h"
#include "Capture/StoredCaptureSelection.h"
#include "Utilities/DecodingError.h"

#include "support/FakeScreenSource.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using Area = StoredCaptureSelection::Area;
using Fullscreen = StoredCaptureSelection::Fullscreen;
using Resolved = StoredCaptureSelection::ResolvedArea;

TEST(StoredCaptureSelection, DecodesBothFormsIgnoringExtraKeys)
{
    EXPECT_EQ(StoredCaptureSelection::decode(
                  R"({"area":{"localX":100,"localY":50.5,"width":640,"height":480,"screenID":2,"version":2,"extra":1},)"
                  R"("note":"x"})"),
              StoredCaptureSelection(Area{100, 50.5, 640, 480, 2}));
    // Without a version: the earlier form, measured from the display's bottom edge.
    EXPECT_EQ(StoredCaptureSelection::decode(R"({"area":{"localX":100,"localY":50.5,"width":640,"height":480,"screenID":2}})"),
              StoredCaptureSelection(Area{100, 50.5, 640, 480, 2, true}));
    // The largest unsigned 32-bit number is still a valid identifier; one more is refused in the
    // next test.
    EXPECT_EQ(StoredCaptureSelection::decode(R"({"fullscreen":{"screenID":4294967295}})"),
              StoredCaptureSelection(Fullscreen{4294967295u}));
}

TEST(StoredCaptureSelection, RejectsWhatCannotBeCaptured)
{
    // A null description means that only the exception type is checked. The text is fixed just for
    // the number of keys, where none and two are both refused.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{}", "Invalid number of keys found, expected one."},
        {R"({"area":{"localX":0,"localY":0,"width":1,"height":1,"screenID":1},"fullscreen":{"screenID":1}})",
         "Invalid number of keys found, expected one."},
        {R"({"area":{"localX":0,"localY":0,"width":1,"height":1}})", nullptr},
        {R"({"fullscreen":{"screenID":4294967296}})", nullptr},
        {R"({"fullscreen":{"screenID":-1}})", nullptr},
        {R"({"fullscreen":{"screenID":1.5}})", nullptr},
        {R"({"area":{"localX":"0","localY":0,"width":1,"height":1,"screenID":1}})", nullptr},
        // Not capturable: a size that is not positive or a number that is not finite.
        {R"({"area":{"localX":0,"localY":0,"width":0,"height":10,"screenID":1}})", nullptr},
        {R"({"area":{"localX":0,"localY":0,"width":10,"height":-5,"screenID":1}})", nullptr},
        {R"({"area":{"localX":1e999,"localY":0,"width":10,"height":10,"screenID":1}})", nullptr},
        {R"({"area":{"localX":0,"localY":0,"width":10,"height":10,"screenID":1,"version":"2"}})", nullptr},
        {R"({"area":{"localX":0,"localY":0,"width":10,"height":10,"screenID":1,"version":1}})", nullptr},
        {"\x01\x02", nullptr},
    };
    for (const auto& [json, description] : cases) {
        try {
            StoredCaptureSelection::decode(json);
            // Reached only when decode() returned. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "decoded " << json;
        } catch (const DecodingError& error) {
            if (description) {
                EXPECT_EQ(error.errorDescription(), description) << json;
            }
        }
    }
}

TEST(StoredCaptureSelection, EncodesTheDocumentedForm)
{
    const QJsonObject area = QJsonDocument::fromJson(StoredCaptureSelection(Area{60, 300, 400, 200, 2}).encode()).object();
    // Comparing parsed objects leaves the order of the keys out of it. The version is written as 2
    // although the Area above does not mention one.
    EXPECT_EQ(area, QJsonDocument::fromJson(
                        R"({"area":{"localX":60,"localY":300,"width":400,"height":200,"screenID":2,"version":2}})").object());
    EXPECT_EQ(StoredCaptureSelection(Fullscreen{7}).encode(), R"({"fullscreen":{"screenID":7}})");
    // Fractions, a negative y and an identifier beyond the signed 32-bit range must survive the
    // round trip. The fractions are exact in binary, so plain equality is enough.
    const StoredCaptureSelection fractional(Area{0.25, -10.5, 1.5, 2.75, 4000000000u});
    EXPECT_EQ(StoredCaptureSelection::decode(fractional.encode()), fractional);
    // The earlier form is written back as it was read.
    const StoredCaptureSelection earlier(Area{1, 2, 3, 4, 5, true});
    EXPECT_EQ(StoredCaptureSelection::decode(earlier.encode()), earlier);
}

TEST(StoredCaptureSelection, DisplayLocalRule)
{
    const Screen second = FakeScreenSource::makeScreen(2, {1920, 0, 2560, 1440});
    // x is measured from the screen's left edge, 2020 - 1920 = 100; y stays 50 because the
    // screen's top is at 0.
    EXPECT_EQ(StoredCaptureSelection::areaOf({second, {2020, 50, 640, 480}}),
              StoredCaptureSelection(Area{100, 50, 640, 480, 2}));
    const Screen anonymous = FakeScreenSource::makeScreen(std::nullopt, {0, 0, 100, 100});
    // Without a display identifier there is nothing to find the screen by later, so no area is
    // made.
    EXPECT_FALSE(StoredCaptureSelection::areaOf({anonymous, {0, 0, 10, 10}}));
    // A region sticking out of its screen is remembered as the part a capture of it held, never shifted inside.
    EXPECT_EQ(StoredCaptureSelection::areaOf({second, {4280, 1340, 400, 300}}),
              StoredCaptureSelection(Area{2360, 1340, 200, 100, 2}));
    // Cut at the left and the top: of x 1900 to 2020 the part from 1920 stays, 100 wide, and of y
    // -20 to 50 the part from 0, 50 high.
    EXPECT_EQ(StoredCaptureSelection::areaOf({second, {1900, -20, 120, 70}}),
              StoredCaptureSelection(Area{0, 0, 100, 50, 2}));
    // x 100 to 740 lies wholly to the left of this screen, which begins at 1920, so no part is
    // left to remember.
    EXPECT_FALSE(StoredCaptureSelection::areaOf({second, {100, 50, 640, 480}}));
}

TEST(StoredCaptureSelection, ResolveAreaExamples)
{
    // The second rectangle leaves out the top 25 rows, and an area that falls back to this screen
    // is moved inside it: y 10 becomes 25, and y 700 becomes 1080 - 480 = 600. The oversized area,
    // stored for this very screen, goes to the corner of the first rectangle instead, at y 0.
    const ScreenLayout main{1, {0, 0, 1920, 1080}, {0, 25, 1920, 1055}};
    const ScreenLayout second{2, {1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}};
    struct Case
    {
        StoredCaptureSelection stored;
        std::vector<ScreenLayout> layouts;
        std::optional<ScreenLayout> fallback;
        // Nothing is expected when there is no screen at all, or when a display was stored and not
        // an area.
        std::optional<Resolved> expected;
    };
    // The earlier form is turned over with the height of the screen the area lands on: 1440 - 50 -
    // 480 = 910 on the second, but 1080 - 50 - 480 = 550 on the main one.
    const std::vector<Case> cases = {
        {Area{100, 50, 640, 480, 2}, {main, second}, main, Resolved{2, {2020, 50, 640, 480}}},
        {Area{100, 50, 640, 480, 2}, {main}, main, Resolved{1, {100, 50, 640, 480}}},
        {Area{100, 700, 640, 480, 2}, {main}, main, Resolved{1, {100, 600, 640, 480}}},
        {Area{100, 10, 640, 480, 2}, {main}, main, Resolved{1, {100, 25, 640, 480}}},
        // The earlier form: localY from the display's bottom edge.
        {Area{100, 50, 640, 480, 2, true}, {main, second}, main, Resolved{2, {2020, 910, 640, 480}}},
        {Area{100, 50, 640, 480, 2, true}, {main}, main, Resolved{1, {100, 550, 640, 480}}},
        {Area{100, 50, 640, 480, 2}, {}, std::nullopt, std::nullopt},
        // Larger than its screen: keeps its size at the screen's minimum x and y.
        {Area{300, 300, 4000, 2000, 1}, {main}, main, Resolved{1, {0, 0, 4000, 2000}}},
        {Area{-50, 1000, 100, 100, 2}, {main, second}, main, Resolved{2, {1920, 1000, 100, 100}}},
        {Fullscreen{1}, {main}, main, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored.resolveArea(c.layouts, c.fallback), c.expected);
}

TEST(StoredCaptureSelection, ResolveAgainstConnectedScreensUsesMainAsFallback)
{
    // Shared with `screens`, so the changes made to it below show in the later calls.
    auto fake = std::make_shared<FakeScreenSource>();
    const Screens screens(fake);
    fake->addScreen(1, {0, 0, 1920, 1080}, QRectF(0, 25, 1920, 1055));
    fake->addScreen(3, {-1280, 0, 1280, 1024});
    const StoredCaptureSelection onTwo(Area{100, 50, 640, 480, 2});

    // Display 2 is not connected yet, so the main screen, here display 1, stands in for it.
    auto resolved = onTwo.resolveAreaAgainstConnectedScreens(screens);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->screen.displayID, 1u);
    EXPECT_EQ(resolved->frame, QRectF(100, 50, 640, 480));

    // The stored x of 100 now counts from the left edge of display 3: -1280 + 100 = -1180.
    fake->setMainScreen(3);
    resolved = onTwo.resolveAreaAgainstConnectedScreens(screens);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->screen.displayID, 3u);
    EXPECT_EQ(resolved->frame, QRectF(-1180, 50, 640, 480));

    // Once connected, the stored display wins over the main one, which is still 3: 1920 + 100 =
    // 2020.
    fake->addScreen(2, {1920, 0, 2560, 1440});
    resolved = onTwo.resolveAreaAgainstConnectedScreens(screens);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->screen.displayID, 2u);
    EXPECT_EQ(resolved->frame, QRectF(2020, 50, 640, 480));

    fake->clear();
    EXPECT_FALSE(onTwo.resolveAreaAgainstConnectedScreens(screens));
}

TEST(StoredCaptureSelection, FallbackWithoutIdentifierStillGivesItsScreen)
{
    const Screen anonymous = FakeScreenSource::makeScreen(std::nullopt, {0, 0, 800, 600});
    // Display 9 is not in the list and no fallback is named, yet the one listed screen is used.
    // The result holds the Screen itself, so a missing identifier does not matter.
    const auto resolved = StoredCaptureSelection(Area{10, 10, 50, 50, 9}).resolveArea({anonymous}, std::nullopt);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->screen, anonymous);
    EXPECT_EQ(resolved->frame, QRectF(10, 10, 50, 50));
}
