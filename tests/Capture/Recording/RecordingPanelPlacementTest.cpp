#include "Capture/Recording/RecordingPanelPlacement.h"
#include "Utilities/RectRules.h"

#include <gtest/gtest.h>

namespace {

// A 1440 x 900 screen whose visible frame leaves out a 25 pt bar at the top; a panel of 317 x 68.
const QRectF visible(0, 25, 1440, 875);
const QSizeF panelSize(317, 68);
constexpr double padding = 14;
constexpr double anchor = 68;

struct PlacementCase
{
    const char* name;
    QRectF selection;
    QRectF expected;
};

}  // namespace

TEST(RecordingPanelPlacementTest, BelowAboveOrInsideTheVisibleFrame)
{
    const QSizeF size = panelSize;
    const PlacementCase cases[] = {
        // Room below: centred, top edge 14 below the selection (y = 600 + 14); the centre falls on a half point,
        // so the frame is widened outwards to whole points, 1 pt wider.
        {"below", QRectF(400, 200, 600, 400), QRectF(541, 614, 318, 68)},
        // Exactly enough room below (the bottom edge at V.bottom() - p).
        {"just below", QRectF(400, 404, 600, 400), QRectF(541, 818, 318, 68)},
        // At the bottom: above, bottom edge 14 over the selection.
        {"above", QRectF(400, 480, 600, 400), QRectF(541, 398, 318, 68)},
        // Neither: inside, 14 above the bottom of the visible frame, over the selection.
        {"fills the screen", QRectF(0, 25, 1440, 875), QRectF(561, 818, 318, 68)},
        // Centred under a selection near an edge, kept 14 inside the visible frame.
        {"left edge", QRectF(0, 200, 100, 400), QRectF(14, 614, 317, 68)},
        {"right edge", QRectF(1400, 200, 40, 400), QRectF(1109, 614, 317, 68)},
        // A centre on a half point puts the panel on whole points, 317 wide.
        {"half points", QRectF(400.5, 200, 600, 400), QRectF(542, 614, 317, 68)},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(RecordingPanelPlacement::panelFrame(c.selection, visible, size, padding, anchor), c.expected) << c.name;

    // A visible frame narrower than the panel: the left bound wins.
    EXPECT_EQ(RecordingPanelPlacement::panelFrame(QRectF(0, 400, 200, 200), QRectF(0, 25, 300, 875), size, padding, anchor),
              QRectF(14, 614, 317, 68));
}

TEST(RecordingPanelPlacementTest, KeepsOffTheRecordedRegionWhereTheScreenLeavesRoom)
{
    const QSizeF size = panelSize;
    const auto avoiding = [&](const QRectF& selection) {
        return RecordingPanelPlacement::panelFrameAvoiding(selection, insetOrNull(selection, -2, -2), visible, size, padding, anchor);
    };
    // Where the plain rule already keeps off, nothing changes.
    EXPECT_EQ(avoiding(QRectF(400, 200, 600, 400)), QRectF(541, 614, 318, 68));
    // Full height: beside the selection, right of it, else left of it, 14 above the bottom.
    EXPECT_EQ(avoiding(QRectF(100, 25, 800, 875)), QRectF(916, 818, 317, 68));
    EXPECT_EQ(avoiding(QRectF(600, 25, 840, 875)), QRectF(267, 818, 317, 68));
    // No room anywhere: over the region, as the plain rule says.
    EXPECT_EQ(avoiding(QRectF(0, 25, 1440, 875)), QRectF(561, 818, 318, 68));
    EXPECT_EQ(avoiding(QRectF(200, 25, 1100, 875)), QRectF(591, 818, 318, 68));
}
