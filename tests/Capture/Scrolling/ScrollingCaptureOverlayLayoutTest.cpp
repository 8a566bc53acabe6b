/*
 * Checks where ScrollingCaptureOverlayLayout puts the control panel, toolbar, preview and hint
 * around a selected region. Tables of named rows feed selections on one 1920 by 1050 area to the
 * layout functions and compare the frames that come back. The functions also build on each other:
 * a region trimmed by regionLeftClear places the toolbar, and the toolbar's frame places the hint.
 * A change to one margin or size therefore tends to move expected numbers in several tables.
 */
#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "Utilities/RectRules.h"

#include <gtest/gtest.h>

namespace {

namespace Layout = ScrollingCaptureOverlayLayout;

const QRectF visibleArea(0, 0, 1920, 1050);
const ScrollingCaptureConfiguration configuration = ScrollingCaptureConfiguration::standard();

// Negative insets grow the rectangle, so {700, 350, 400, 300} becomes {698, 348, 404, 304}. The
// toolbar and hint are tested against this larger rectangle, so overlapping the two-unit border
// counts as overlapping the region.
QRectF outline(const QRectF& selection)
{
    return insetOrNull(selection, -2, -2);
}

std::string describe(const QRectF& r)
{
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ", " + std::to_string(r.width()) + ", "
        + std::to_string(r.height()) + ")";
}

}  // namespace

TEST(ScrollingCaptureOverlayLayoutTest, ControlPanelGoesBelowThenAboveThenClamped)
{
    struct Case
    {
        const char* name;
        QRectF selection;
        QRectF expected;
    };
    // The panel is centred on the selection: 700 + 200 - 244 = 656. Above, its bottom keeps 14
    // from the selection: 730 - 14 - 118 = 598. Below, its top is expected 36 above the
    // selection's bottom, 650 - 36 = 614, so the frame itself reaches over the last selected rows.
    const Case cases[] = {
        {"below, centred", {700, 350, 400, 300}, {656, 614, 488, 118}},
        {"no room below: above", {700, 730, 400, 300}, {656, 598, 488, 118}},
        {"no room either side: clamped to the bottom", {700, 10, 400, 1020}, {656, 918, 488, 118}},
        {"at the left edge: kept inside", {0, 350, 200, 300}, {14, 614, 488, 118}},
        {"at the right edge: kept inside", {1800, 350, 120, 300}, {1418, 614, 488, 118}},
        {"fractional: made integral", {700.5, 349.75, 400, 300}, {656, 613, 489, 119}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same 14 holds at the screen's edges: clamping gives 1050 - 14 - 118 = 918 at the
        // bottom and 1920 - 14 - 488 = 1418 at the right. Fractional edges round outwards, so
        // 656.5 to 1144.5 becomes 656 to 1145, which is 489 wide instead of 488.
        const QRectF frame = Layout::controlPanelFrame(c.selection, visibleArea, 14);
        EXPECT_EQ(frame, c.expected) << describe(frame);
    }
}

TEST(ScrollingCaptureOverlayLayoutTest, PreviewGoesRightThenLeftThenClamped)
{
    struct Case
    {
        const char* name;
        QRectF selection;
        QSizeF image;
        QRectF expected;
    };
    // The preview is 190 wide and 8 away from the selection: 1100 + 8 = 1108 on the right, 1520 -
    // 8 - 190 = 1322 on the left. Its height follows the image, 190 * 300 / 400 = 142.5, and
    // rounding outwards with the bottom at 650 gives 507 and 143.
    const Case cases[] = {
        {"right of the selection, bottoms level", {700, 350, 400, 300}, {400, 300}, {1108, 507, 190, 143}},
        {"at the right edge: left of it", {1520, 350, 400, 300}, {400, 300}, {1322, 507, 190, 143}},
        {"no room beside: clamped", {100, 350, 1720, 300}, {400, 300}, {1716, 507, 190, 143}},
        {"tall image: 72 % of the visible height", {700, 350, 400, 300}, {400, 100000}, {1108, 14, 190, 756}},
        {"zero-wide image counts one pixel", {700, 650, 400, 300}, {0, 50}, {1108, 194, 190, 756}},
        {"flat image: the minimum height", {700, 350, 400, 300}, {400, 10}, {1108, 578, 190, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Heights stay between 72 and 756, which is 72 % of 1050. The tall image would start at
        // 650 - 756 = -106 and is pushed down to the margin at 14. A width of zero is taken as
        // one, so the height is computed without dividing by zero and then hits the upper limit.
        const QRectF frame = Layout::previewFrame(c.selection, visibleArea, c.image, configuration);
        EXPECT_EQ(frame, c.expected) << describe(frame);
    }
}

TEST(ScrollingCaptureOverlayLayoutTest, ChromeStaysOffTheRegionWithItsHintAboveIt)
{
    const QSizeF bar(228, 68);
    struct Case
    {
        const char* name;
        QRectF selection;
        std::vector<QRectF> occupied;
        QRectF expectedBar;
    };
    // Under the region the toolbar stands 54 below it, 650 + 54 = 704, where 14 would do without a
    // hint. Beside the region it keeps 16, so 1100 + 16 = 1116, with its bottom level with the
    // region's unless the screen margin stops it at 968. For the region ending at 940, 940 + 54 +
    // 68 = 1062 passes 1036, hence the place beside it.
    const Case cases[] = {
        // Low enough under the region for the hint between them.
        {"room below: the usual toolbar, lowered for its hint", {700, 350, 400, 300}, {}, {786, 704, 228, 68}},
        {"full height: beside, right", {700, 0, 400, 1050}, {}, {1116, 968, 228, 68}},
        {"full height, preview on the right: left", {700, 0, 400, 1050}, {QRectF(1108, 893, 190, 143)},
         {456, 968, 228, 68}},
        {"whole screen: nowhere else to go", {0, 0, 1920, 1050}, {}, {846, 968, 228, 68}},
        // Under the region there is room for the toolbar but for no hint beside, above or below it.
        {"tall, above a bottom panel: beside, right", {360, 40, 1200, 900}, {}, {1576, 872, 228, 68}},
        {"tall, above a bottom panel, preview on the right: left", {360, 40, 1200, 900}, {QRectF(1568, 797, 190, 143)},
         {116, 872, 228, 68}},
        // Our thumbnail in the bottom-right corner keeps the toolbar off it as the preview does.
        {"tall, a thumbnail in the bottom-right corner: left", {360, 40, 1200, 900}, {QRectF(1590, 880, 316, 156)},
         {116, 872, 228, 68}},
        {"tall, at the top: beside, right", {700, 0, 500, 930}, {}, {1216, 862, 228, 68}},
        {"a panel's width from the bottom: under it, lowered", {700, 300, 500, 600}, {}, {836, 954, 228, 68}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = Layout::controlBarAvoiding(c.selection, outline(c.selection), visibleArea, 14, bar, c.occupied);
        EXPECT_EQ(frame, c.expectedBar) << describe(frame);
        // Wherever the toolbar goes, a hint as wide as the panel has a place on the screen, off the region.
        if (c.selection != QRectF(0, 0, 1920, 1050)) {
            // The whole-screen row is left out because no spot on the screen lies off that region.
            EXPECT_TRUE(Layout::hintBadgeFits(frame, {Layout::hintRoomWidth, Layout::hintRoomHeight},
                                              outline(c.selection), visibleArea));
        }
        // Rows without occupied rectangles skip this loop. In the others the right side is taken,
        // and the toolbar must have moved clear of it.
        for (const QRectF& occupied : c.occupied)
            EXPECT_FALSE(frame.intersects(occupied));
    }
}

// Where the toolbar finds no place off the region, the capture takes only the rows above the toolbar, which then
// stands at the screen's bottom with its hint above it, off the region.
TEST(ScrollingCaptureOverlayLayoutTest, ARegionAsTallAsItsScreenLeavesOutTheRowsUnderTheToolbar)
{
    const QSizeF bar(228, 68);
    struct Case
    {
        const char* name;
        QRectF selection;
        QRectF expected;
    };
    // The toolbar's lowest place is 1050 - 14 - 68 = 968, and the 54 for the hint above it leaves
    // 914 as the last usable row. A region starting at 40 thus keeps 914 - 40 = 874 rows. Only the
    // height shrinks; the left, top and width stay as selected.
    const Case cases[] = {
        {"room for the toolbar: taken whole", {700, 350, 400, 300}, {700, 350, 400, 300}},
        {"beside the region: taken whole", {700, 0, 400, 1050}, {700, 0, 400, 1050}},
        {"the whole screen: down to the toolbar's hint", {0, 0, 1920, 1050}, {0, 0, 1920, 914}},
        {"as tall as the screen, as wide", {6, 40, 1900, 1000}, {6, 40, 1900, 874}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF region = Layout::regionLeftClear(c.selection, visibleArea, 14, 2, bar);
        EXPECT_EQ(region, c.expected) << describe(region);
        // The trimmed region goes in here, not the selection, since the toolbar has to clear what
        // will really be captured.
        const QRectF toolbar = Layout::controlBarAvoiding(region, outline(region), visibleArea, 14, bar);
        EXPECT_FALSE(toolbar.intersects(outline(region))) << describe(toolbar);
        const QRectF hint = Layout::hintBadgeFrame(toolbar, {300, 32}, outline(region), visibleArea);
        EXPECT_LT(hint.top(), toolbar.top()) << "the hint sits above the toolbar";
        EXPECT_FALSE(hint.intersects(outline(region))) << describe(hint);
    }
}

TEST(ScrollingCaptureOverlayLayoutTest, HintBadgeGoesAboveTheToolbarElseWhereItStaysOnScreenAndOffTheRegion)
{
    struct Case
    {
        const char* name;
        QRectF bar;
        QSizeF badge;
        QRectF selection;
        QRectF expected;
    };
    // The hint keeps 10 from the toolbar: above at 648 - 10 - 32 = 606, below at 664 + 68 + 10 =
    // 742. In the toolbar's row it is centred vertically, 968 + 18 = 986. Leaning away means
    // shifting sideways: centred on 570, a 340 wide hint would reach 740, so it moves until it
    // ends at 688, 10 short of the outline at 698.
    const Case cases[] = {
        {"toolbar above the region: above it", {786, 648, 228, 68}, {300, 32}, {700, 730, 400, 300},
         {750, 606, 300, 32}},
        {"toolbar under the region: below it, not up into the region", {786, 664, 228, 68}, {300, 32},
         {700, 350, 400, 300}, {750, 742, 300, 32}},
        {"toolbar beside a full-height region: above, leaning away", {456, 968, 228, 68}, {340, 32},
         {700, 0, 400, 1050}, {348, 926, 340, 32}},
        {"toolbar beside, the badge wider than the room beside the region: below", {116, 872, 228, 68}, {488, 32},
         {360, 40, 1200, 900}, {0, 950, 488, 32}},
        {"no room above or below: in the toolbar's row", {786, 968, 228, 68}, {300, 32}, {700, 658, 400, 300},
         {1024, 986, 300, 32}},
        {"in the row, left of a toolbar at the right edge", {1678, 968, 228, 68}, {300, 32}, {1500, 658, 400, 300},
         {1368, 986, 300, 32}},
        {"no room anywhere: above", {846, 968, 228, 68}, {300, 32}, {0, 0, 1920, 1050}, {810, 926, 300, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = Layout::hintBadgeFrame(c.bar, c.badge, outline(c.selection), visibleArea);
        EXPECT_EQ(frame, c.expected) << describe(frame);
    }
}

TEST(ScrollingCaptureOverlayLayoutTest, PreviewStaysOffTheRegion)
{
    // previewFrame would clamp this one to 1716, over a region that reaches 1820. The avoiding
    // variant returns no frame instead, so a caller has to handle having no preview.
    EXPECT_FALSE(Layout::previewFrameAvoiding({100, 350, 1720, 300}, outline({100, 350, 1720, 300}), visibleArea,
                                              {400, 300}, configuration));
    EXPECT_EQ(Layout::previewFrameAvoiding({700, 350, 400, 300}, outline({700, 350, 400, 300}), visibleArea, {400, 300},
                                           configuration),
              QRectF(1108, 507, 190, 143));
}
