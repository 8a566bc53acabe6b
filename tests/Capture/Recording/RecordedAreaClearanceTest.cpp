#include "Capture/Recording/RecordedAreaClearance.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Two 1920 x 1080 monitors side by side; an alert of 460 x 170 with its frame, centred on the left one.
const QRect left(0, 0, 1920, 1080);
const QRect right(1920, 0, 1920, 1080);
const QRect centred(730, 455, 460, 170);
constexpr int gap = 16;

struct ClearanceCase
{
    const char* name;
    QList<QRect> keepClear;
    QList<QRect> screens;
    std::optional<QRect> expected;
};

}  // namespace

TEST(RecordedAreaClearanceTest, AWindowMovesAsLittleAsItTakesToStayOutOfTheRecordingOrHasNowhereToGo)
{
    const QRect area(400, 300, 641, 362);  // 400..1040 x 300..661
    const QRect panel(554, 676, 334, 68);  // the control panel under it
    const ClearanceCase cases[] = {
        {"clear of it: stays", {QRect(1300, 100, 300, 200)}, {left}, centred},
        // Below the area is the shortest way: 662 + 16 - 455 = 223 down, against 341 up and 327 to the right.
        {"over the area: below it", {area}, {left}, QRect(730, 678, 460, 170)},
        {"a tall area: beside it, at the same height", {QRect(600, 0, 400, 1080)}, {left},
         QRect(1016, 455, 460, 170)},
        // Below the area the panel is in the way; above it is still shorter than below the panel.
        {"the panel is kept clear too", {QRect(400, 500, 641, 162), panel}, {left}, QRect(730, 314, 460, 170)},
        {"the whole monitor: just inside the other one", {left}, {left, right}, QRect(1936, 455, 460, 170)},
        {"the whole of the only monitor: nowhere", {left}, {left}, std::nullopt},
        {"no room left between the area and the edges", {QRect(10, 10, 1900, 1060)}, {left}, std::nullopt},
        // Beside the area the window would cross the monitor's edge: it goes where it fits whole.
        {"a wide area leaves room only below it", {QRect(100, 100, 1720, 600)}, {left}, QRect(730, 716, 460, 170)},
    };
    for (const ClearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRect> placed = RecordedAreaClearance::frameOutside(centred, c.keepClear, c.screens, gap);
        EXPECT_EQ(placed, c.expected);
        if (!placed)
            continue;
        for (const QRect& kept : c.keepClear)
            EXPECT_FALSE(placed->intersects(kept.adjusted(-gap, -gap, gap, gap)));
    }
}
