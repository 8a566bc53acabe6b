/*
 * Pins the raster of a captured frame to numbers worked out by hand. Small synthetic frames are
 * built in memory and turned into rasters, whose signatures, informative rows, scroll distances
 * and cut-out images are compared with exact values. Where two frames are needed, both are cut
 * from one generated page, so the true scroll distance is the difference of their offsets. The
 * tests share no state and can run in any order.
 */
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include "support/ScrollingPageFixtures.h"
#include "Utilities/LocalizedError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using namespace ScrollingPageFixtures;

// A frame whose rows are given as lists of BGRA words.
QImage frameFromRows(const std::vector<std::vector<quint32>>& rows)
{
    // The first row sets the width, so the list must not be empty and no row may be longer than
    // the first: each row is copied at its own length, and a longer one would write past its scan
    // line.
    QImage frame(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(frame.scanLine(y), rows[std::size_t(y)].data(), rows[std::size_t(y)].size() * 4);
    return frame;
}

// Gives the error's description, or an empty string when the action throws nothing. Exceptions of
// other types pass through and fail the test.
QString failureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LocalizedError& error) {
        return error.errorDescription();
    }
    return {};
}

}  // namespace

TEST(ScrollingFrameRasterTest, SampledColumnsFollowTheInsetRules)
{
    struct Case
    {
        qint64 width;
        std::size_t count;
        int first;
        int last;
    };
    // From 20 pixels on, the last column is width - 1 - inset: 19 - 8 = 11 for 20 pixels, 999 -
    // 100 = 899 for 1000.
    const Case cases[] = {
        {1, 8, 0, 0},       // eight times column 0
        {20, 8, 8, 11},     // inset 8 below 90 pixels: span 3, at least 8 columns
        {89, 24, 8, 80},    // inset 8
        {90, 24, 9, 80},    // inset width / 10
        {1000, 24, 100, 899},
        {1600, 24, 160, 1439},
    };
    for (const Case& c : cases) {
        const std::vector<int> columns = ScrollingFrameRaster::sampleColumns(c.width);
        // The size is asserted first because front() and back() of an empty vector are undefined.
        ASSERT_EQ(columns.size(), c.count) << "width " << c.width;
        EXPECT_EQ(columns.front(), c.first) << "width " << c.width;
        EXPECT_EQ(columns.back(), c.last) << "width " << c.width;
    }
    const std::vector<int> wide = ScrollingFrameRaster::sampleColumns(1000);
    // 799 / 23 is 34.7: truncation gives column 134, where rounding would give 135.
    EXPECT_EQ(wide[1], 134);  // 100 + trunc(1/23 * 799)
}

TEST(ScrollingFrameRasterTest, SignaturesReadRedGreenBlueOfSampledColumns)
{
    QImage frame(100, 2, QImage::Format_RGB32);
    frame.fill(0);
    const std::vector<int> columns = ScrollingFrameRaster::sampleColumns(100);
    reinterpret_cast<quint32*>(frame.scanLine(1))[columns[2]] = 0x00112233u;  // B=0x33 G=0x22 R=0x11
    const ScrollingFrameRaster raster(frame);
    ASSERT_EQ(raster.signatureLength(), 72);
    // Three bytes for each of 24 columns make 72 per row, so row 1 starts at byte 72 and its third
    // sampled column at 72 + 6 = 78.
    const std::uint8_t* sample = raster.signatures() + 72 + 3 * 2;
    EXPECT_EQ(sample[0], 0x11);
    EXPECT_EQ(sample[1], 0x22);
    EXPECT_EQ(sample[2], 0x33);
}

TEST(ScrollingFrameRasterTest, InformativeRowsNeedEdgesOrADifferentNeighbour)
{
    const quint32 grey = 0x00808080u;
    std::vector<quint32> flat(100, grey);
    std::vector<quint32> striped(100, grey);
    const std::vector<int> columns = ScrollingFrameRaster::sampleColumns(100);
    for (int k = 0; k < 8; k += 2)
        striped[std::size_t(columns[std::size_t(k)])] = 0x00ffffffu;  // four strong steps and back
    std::vector<quint32> darker(100, 0x00707070u);
    // Row 0 is flat like its neighbour; row 1's neighbour is the striped row; the last row is compared with the
    // row above it (with itself it would not be informative).
    const ScrollingFrameRaster raster(frameFromRows({flat, flat, striped, flat, darker}));
    EXPECT_EQ(raster.informativeRows(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Entry i counts the informative rows above row i, so there is one entry more than there are
    // rows. A range is counted by a difference: rows 2 to 4 hold 4 - 1 = 3.
    EXPECT_EQ(raster.informativeRowPrefix(), (std::vector<std::int32_t>{0, 0, 1, 2, 3, 4}));
    // Striped rows are informative whatever their neighbours.
    const ScrollingFrameRaster stripes(frameFromRows({striped, striped, striped}));
    EXPECT_EQ(stripes.informativeRows(), (std::vector<std::int32_t>{0, 1, 2}));

    const ScrollingFrameRaster single(frameFromRows({flat}));
    EXPECT_TRUE(single.informativeRows().empty());  // one row compares with itself
}

TEST(ScrollingFrameRasterTest, StillnessIsZeroForEqualFramesAndUnusableForOtherSizes)
{
    const QImage page = noisePage(120, 300, 1);
    const ScrollingFrameRaster a(frameAt(page, 0, 100));
    EXPECT_EQ(a.stillnessScore(ScrollingFrameRaster(frameAt(page, 0, 100))), 0.0);
    EXPECT_GT(a.stillnessScore(ScrollingFrameRaster(frameAt(page, 10, 100))), 10.0);
    // The largest double marks frames that cannot be compared, so a test for a small score can
    // never take them for still.
    EXPECT_EQ(a.stillnessScore(ScrollingFrameRaster(frameAt(page, 0, 99))), std::numeric_limits<double>::max());
    EXPECT_TRUE(a.exactForwardScrollDeltas(ScrollingFrameRaster(frameAt(page, 0, 99)), 0, 100).empty());
}

TEST(ScrollingFrameRasterTest, ExactDeltasVoteByRowHash)
{
    const QImage page = noisePage(200, 800, 2);
    const ScrollingFrameRaster earlier(frameAt(page, 0, 300));
    const ScrollingFrameRaster later(frameAt(page, 40, 300));
    const auto deltas = earlier.exactForwardScrollDeltas(later, 12, 268);
    ASSERT_FALSE(deltas.empty());
    // A scroll of 40 rows leaves 300 - 40 = 260 rows visible in both frames, and each of them
    // votes for 40.
    EXPECT_EQ(deltas.front(), (ScrollingExactScrollDelta{40, 260, 0}));
    // A range starting at 41 leaves out the true distance, and no other distance gathers enough
    // matching noise rows.
    EXPECT_TRUE(earlier.exactForwardScrollDeltas(later, 41, 268).empty());
}

TEST(ScrollingFrameRasterTest, AHashOnThirteenRowsCastsNoVotes)
{
    // Rows repeat with a period of 10: in 120 rows each signature is on 12 rows, in 130 rows on 13.
    for (const auto& [height, expectVotes] : {std::pair{120, true}, std::pair{130, false}}) {
        // The later frame's offset is one whole period, so both frames hold the same pixels. The
        // 20 spare rows let it be cut inside the page.
        const QImage page = periodicPage(100, height + 20, 10, 3);
        const ScrollingFrameRaster earlier(frameAt(page, 0, height));
        const ScrollingFrameRaster later(frameAt(page, 10, height));
        const auto deltas = earlier.exactForwardScrollDeltas(later, -200, 200);
        EXPECT_EQ(!deltas.empty(), expectVotes) << height << " rows";
        if (expectVotes) {
            // Each row votes once per matching row: delta 0 gets every row, -10 and +10 tie, smaller first.
            ASSERT_GE(deltas.size(), 3u);
            EXPECT_EQ(deltas[0], (ScrollingExactScrollDelta{0, height, 0}));
            // A later row y pairs with the earlier row y + delta. For -10 the first pair is at y =
            // 10, for +10 at y = 0, which is what the third number shows.
            EXPECT_EQ(deltas[1], (ScrollingExactScrollDelta{-10, height - 10, 10}));
            EXPECT_EQ(deltas[2], (ScrollingExactScrollDelta{10, height - 10, 0}));
        }
    }
}

TEST(ScrollingFrameRasterTest, VoteFloorGrowsWithTallFrames)
{
    // The values fit height / 400 with a minimum of 3: 1600 gives 4 and 2000 gives 5.
    const std::pair<qint64, qint64> cases[] = {{100, 3}, {1199, 3}, {1200, 3}, {1600, 4}, {2000, 5}};
    for (const auto& [height, floor] : cases)
        EXPECT_EQ(ScrollingFrameRaster::voteFloor(height), floor) << height;
}

TEST(ScrollingFrameRasterTest, TrimmedDifferenceDropsTheWorstRowAndStopsEarly)
{
    // Three rows of A against B: row sums 3, 30 and 6 over 3 bytes each.
    const std::uint8_t a[] = {10, 10, 10, 10, 10, 10, 10, 10, 10};
    const std::uint8_t b[] = {11, 11, 11, 20, 20, 20, 12, 12, 12};
    const std::int32_t rows[] = {0, 1, 2};
    // The trimmed sum cannot fall as rows are added, since the row left out is the largest so far.
    // A partial mean above the limit therefore settles the matter early: 3 / 6 = 0.5 is already
    // above 0.1, while the full mean is 1.5.
    ScrollingFrameRaster::RowSampling sampling{a, b, rows, 0, 3, 3, 0, 3};
    // (3 + 30 + 6 - 30) / ((3 - 1) * 3)
    EXPECT_DOUBLE_EQ(ScrollingFrameRaster::trimmedRowDifference(sampling, 0, 3, 1e300), 9.0 / 6.0);
    // After two rows the trimmed sum is 3, above 0.1 * 6: the measurement stops there.
    EXPECT_DOUBLE_EQ(ScrollingFrameRaster::trimmedRowDifference(sampling, 0, 3, 0.1), 3.0 / 6.0);
    // With one row the worst row is the whole sample and the divisor (1 - 1) * 3 is zero, so the
    // largest double is returned instead.
    sampling.rowsToSample = 1;
    EXPECT_EQ(ScrollingFrameRaster::trimmedRowDifference(sampling, 0, 3, 1e300), std::numeric_limits<double>::max());
}

TEST(ScrollingFrameRasterTest, ImagesAreOpaqueRgbaRowsFromTheGivenRow)
{
    const QImage page = noisePage(50, 40, 4);
    const ScrollingFrameRaster raster(page);
    // A negative start row gives the whole frame.
    const QImage whole = raster.makeImage(-5);
    QString difference;
    EXPECT_TRUE(sameBytes(whole, expectedStitch(page, 40), &difference)) << difference.toStdString();
    const QImage lower = raster.makeImage(30);
    EXPECT_EQ(lower.height(), 10);
    EXPECT_EQ(qAlpha(lower.pixel(0, 0)), 255);
    // Row 0 of the slice is row 30 of the page. The mask drops the alpha byte, so only the colours
    // are compared.
    EXPECT_EQ(QColor(lower.pixel(3, 0)).rgb() & 0xffffff, page.pixel(3, 30) & 0xffffff);

    // The frame has rows 0 to 39, so a slice from row 40 would be empty and is an error.
    const QString text = failureText([&] { raster.makeImage(40); });
    EXPECT_EQ(text, QStringLiteral("Capture failed: Failed to extract a scrolling capture slice"));
    EXPECT_EQ(failureText([&] { raster.withoutSourceBuffer().makeImage(0); }), text);
    // The braces matter: with round brackets this would declare a function and construct nothing.
    EXPECT_EQ(failureText([] { ScrollingFrameRaster empty{QImage()}; }),
              QStringLiteral("Capture failed: Failed to prepare a scrolling capture frame"));
}
