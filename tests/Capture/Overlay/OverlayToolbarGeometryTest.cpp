/*
 * Checks the pure arithmetic behind the capture overlay's toolbars: how wide a bar of item groups
 * is, where the bar and the self-timer panel land around a selection, and which typed numbers
 * count. The calls keep no state between them, so each expectation stands alone and the tests need
 * no window. Exact coordinates are compared, so changing a gap or margin means reworking the
 * numbers here.
 */
#include "Capture/Overlay/CaptureSelectionToolbarPlacement.h"
#include "Capture/Overlay/OverlayNumberText.h"
#include "Capture/Overlay/OverlayToolbarMetrics.h"
#include "Capture/Overlay/SelfTimerPlacement.h"

#include <gtest/gtest.h>

TEST(OverlayToolbarMetrics, BarSizes)
{
    EXPECT_EQ(OverlayToolbarMetrics::barSize({}), QSizeF(0, 0));
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{}, {}}), QSizeF(0, 0));
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{64}}), QSizeF(80, 68));
    // Items stand 4 apart with 8 of padding at both ends, and panels stand 7 apart: 148 + 7 + 80 =
    // 235.
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{64, 64}, {64}}), QSizeF(235, 68));
    // The bars of the selection toolbar: all-in-one, recording and a single start button, each with the size
    // cluster (width 64, cross 9, height 64).
    const std::vector<double> cluster = {64, 9, 64};
    // Nine items take 464, their eight gaps 32 and the padding 16, so 512; then 7 and the
    // cluster's 161 give 680, the strip width used in the placement test below.
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{64, 64, 64, 64, 64, 8, 64, 8, 64}, cluster}).width(), 680);
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{64, 64}, cluster}).width(), 316);
    EXPECT_EQ(OverlayToolbarMetrics::barSize({{64}, cluster}).width(), 248);
}

TEST(OverlayToolbarMetrics, EmptyGroupTakesNoRoom)
{
    const auto placements = OverlayToolbarMetrics::layout({{64}, {}, {64, 8}}, QPointF(10, 20));
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[0].panel, QRectF(10, 20, 80, 68));
    EXPECT_EQ(placements[1].panel, QRectF());
    // Only one gap of 7 follows the first panel, which ends at 90. Item rectangles are relative to
    // their panel: 8 + 64 + 4 = 76.
    EXPECT_EQ(placements[2].panel, QRectF(97, 20, 92, 68));
    EXPECT_EQ(placements[2].items[1], QRectF(76, 8, 8, 52));
}

TEST(CaptureSelectionToolbarPlacement, UnderOverOrInsideTheSelection)
{
    const QRectF bounds(0, 0, 1920, 1080);
    const QSizeF strip(680, 68);
    struct Case {
        QRectF selection;
        QRectF expected;
    };
    // The strip is centred on the selection and 14 away from it. In the second case 1040 + 14 + 68
    // = 1122 passes the bottom, so it goes to 740 - 14 - 68 = 658.
    const Case cases[] = {
        {{100, 680, 400, 300}, {16, 994, 680, 68}},   // under it, pushed 16 from the left edge
        {{600, 740, 400, 300}, {460, 658, 680, 68}},  // too low: over it
        {{0, 0, 1920, 1080}, {620, 996, 680, 68}},    // no room: inside, 16 over the bottom
        {{1800, 480, 100, 100}, {1224, 594, 680, 68}},// kept 16 from the right edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureSelectionToolbarPlacement::controlStripFrame(c.selection, strip, bounds), c.expected);
}

TEST(SelfTimerPlacement, OverTheSelectionElseUnderIt)
{
    const QRectF visible(0, 0, 1920, 1080);
    EXPECT_EQ(SelfTimerPlacement::panelFrame(QRectF(100, 680, 400, 300), visible), QRectF(225, 580, 150, 82));
    // Above would start at 0 - 18 - 82 = -100, so the panel goes 18 below the selection's bottom.
    EXPECT_EQ(SelfTimerPlacement::panelFrame(QRectF(100, 0, 400, 180), visible), QRectF(225, 198, 150, 82));
    EXPECT_EQ(SelfTimerPlacement::panelFrame(QRectF(0, 940, 40, 40), visible).left(), 16);
    EXPECT_EQ(SelfTimerPlacement::panelFrame(QRectF(1900, 940, 20, 40), visible).left(), 1920 - 166);
    // A selection filling the screen: the panel cannot go under it either and stays 16 over the bottom.
    EXPECT_EQ(SelfTimerPlacement::panelFrame(QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1040)).bottom(), 1024);
}

TEST(SelfTimerPlacement, SecondsAreClampedToOneThroughSixty)
{
    EXPECT_EQ(SelfTimerPlacement::clampedSeconds(0), 1);
    EXPECT_EQ(SelfTimerPlacement::clampedSeconds(-4), 1);
    EXPECT_EQ(SelfTimerPlacement::clampedSeconds(5), 5);
    EXPECT_EQ(SelfTimerPlacement::clampedSeconds(75), 60);
}

TEST(OverlayNumberText, TypingKeepsDigitsAndCommitsWholeNumbersFromOne)
{
    EXPECT_EQ(OverlayNumberText::cleaned(QStringLiteral("12a3")), QStringLiteral("123"));
    EXPECT_EQ(OverlayNumberText::cleaned(QStringLiteral("1234567")), QStringLiteral("12345"));
    EXPECT_EQ(OverlayNumberText::cleaned(QStringLiteral("-4.5")), QStringLiteral("45"));
    // Arabic-Indic digits survive typing but do not commit, as the check further down shows.
    EXPECT_EQ(OverlayNumberText::cleaned(QStringLiteral("\u0661\u0662")), QStringLiteral("\u0661\u0662"));

    EXPECT_EQ(OverlayNumberText::committedValue(QStringLiteral("640")), 640);
    EXPECT_EQ(OverlayNumberText::committedValue(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(OverlayNumberText::committedValue(QString()), std::nullopt);
    EXPECT_EQ(OverlayNumberText::committedValue(QStringLiteral("\u0661\u0662")), std::nullopt);
    // Too large for a 32-bit int, so it gives no value rather than a wrapped one.
    EXPECT_EQ(OverlayNumberText::committedValue(QStringLiteral("99999999999")), std::nullopt);
}
