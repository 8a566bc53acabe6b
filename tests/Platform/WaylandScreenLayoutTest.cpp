#include "Platform/Wayland/WaylandScreenLayout.h"

#include <gtest/gtest.h>

namespace {

using Output = WaylandScreenLayout::Output;

TEST(WaylandScreenLayout, RootPixelsAreTheLayoutAtTheLargestScale)
{
    const struct
    {
        const char* description;
        std::vector<Output> outputs;
        std::vector<QRect> native;
        double ratio;
    } cases[] = {
        {"one output", {{"HEADLESS-1", QRect(0, 0, 1920, 1080), 1}}, {QRect(0, 0, 1920, 1080)}, 1},
        {"side by side",
         {{"DP-1", QRect(0, 0, 1920, 1080), 1}, {"DP-2", QRect(1920, 0, 1280, 1024), 1}},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
         1},
        {"a scale 2 output beside a scale 1 one",
         {{"eDP-1", QRect(0, 0, 1280, 800), 2}, {"DP-1", QRect(1280, 0, 1920, 1080), 1}},
         {QRect(0, 0, 2560, 1600), QRect(2560, 0, 3840, 2160)},
         2},
        {"a fractional scale", {{"eDP-1", QRect(0, 0, 1280, 720), 1.5}}, {QRect(0, 0, 1920, 1080)}, 1.5},
        {"scales below one count as one", {{"X", QRect(0, 0, 100, 100), 0.5}}, {QRect(0, 0, 100, 100)}, 1},
        {"an output without a size is left out",
         {{"gone", QRect(), 1}, {"DP-1", QRect(0, 0, 800, 600), 1}},
         {QRect(0, 0, 800, 600)},
         1},
    };
    for (const auto& c : cases) {
        const std::vector<PlatformScreen> screens = WaylandScreenLayout::screens(c.outputs);
        ASSERT_EQ(screens.size(), c.native.size()) << c.description;
        for (size_t i = 0; i < screens.size(); ++i) {
            EXPECT_EQ(screens[i].nativeGeometry, c.native[i]) << c.description << " #" << i;
            EXPECT_EQ(screens[i].devicePixelRatio, c.ratio) << c.description << " #" << i;
            EXPECT_EQ(screens[i].primary, i == 0) << c.description << " #" << i;
        }
    }
}

TEST(WaylandScreenLayout, ScreensKeepTheCompositorsNamesLayoutAndIdentifiers)
{
    const std::vector<PlatformScreen> screens = WaylandScreenLayout::screens(
        {{"DP-2", QRect(-1280, 200, 1280, 1024), 1}, {"DP-1", QRect(0, 0, 1920, 1080), 1}});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "DP-2");
    EXPECT_EQ(screens[0].geometry, QRectF(-1280, 200, 1280, 1024));
    EXPECT_EQ(screens[0].availableGeometry, screens[0].geometry);
    EXPECT_EQ(screens[0].displayID, PlatformScreen::displayIdentifier("DP-2"));
    EXPECT_NE(screens[0].displayID, screens[1].displayID);
}

}  // namespace
