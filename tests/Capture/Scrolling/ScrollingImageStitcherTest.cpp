/*
 * Checks stitching end to end: frames are cut from a generated page at known offsets, fed in order
 * to a stitcher, and the rendered image is compared byte for byte with the page. Most tests go
 * through the worker, which sorts out still frames before the stitcher sees them; others drive the
 * stitcher directly to reach its counters, limits and final-frame step. The first frame seeds the
 * image, and later frames are measured against what has been accepted so far. Because the offsets
 * are known, the rows each frame must append are known too.
 */
#include "Capture/Scrolling/ScrollingImageStitcher.h"
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include "support/ScrollingPageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace ScrollingPageFixtures;

constexpr int frameWidth = 320;
constexpr int frameHeight = 240;
// A frame normally has to bring at least this many new rows to be appended; settling on the final
// frame accepts fewer.
constexpr qint64 minimumRows = 12;

// Holds one entry per frame after the first, so index k belongs to frames[k + 1].
struct Stitched
{
    // Rows each frame appended, and how the judge saw it move.
    std::vector<qint64> appended;
    std::vector<ScrollingMotionVerdict> verdicts;
    std::vector<double> stillness;
    QImage image;
    qint64 failures = 0;
};

// Feeds the frames through the worker's per-frame step (stillness test, then the stitcher), in order.
Stitched stitch(const std::vector<QImage>& frames)
{
    // The first frame becomes the start of the image and gets no result of its own, so the list
    // must not be empty.
    const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(frames.front()), minimumRows);
    Stitched result;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const auto processed = worker->processRaster(ScrollingFrameRaster(frames[k]), minimumRows, std::nullopt,
                                                       std::chrono::steady_clock::now());
        result.appended.push_back(processed.appendedRows);
        result.verdicts.push_back(processed.verdict);
        // A frame without a score is recorded as -1, which can neither equal the 0.0 of a still
        // frame nor pass a lower bound.
        result.stillness.push_back(processed.stillnessScore.value_or(-1));
    }
    result.image = worker->stitcher().render(1.0);
    // Read once, after the last frame: it tells how the run ended, not how many frames were
    // refused along the way.
    result.failures = worker->stitcher().consecutiveAlignmentFailures();
    return result;
}

std::vector<QImage> framesAt(const QImage& page, const std::vector<int>& offsets, const QImage& header = {})
{
    std::vector<QImage> frames;
    for (const int offset : offsets)
        frames.push_back(frameAt(page, offset, frameHeight, header));
    return frames;
}

// Includes `last` when it is a multiple of `step`: (40, 400) gives 11 offsets and so 10 appends.
// The step must be positive, or the loop would not end as meant.
std::vector<int> offsetsEvery(int step, int last)
{
    std::vector<int> offsets;
    for (int offset = 0; offset <= last; offset += step)
        offsets.push_back(offset);
    return offsets;
}

// `rows` is the height of the whole stitched image: the first frame's rows plus all appended ones.
void expectExactPrefix(const Stitched& stitched, const QImage& page, int rows, const QImage& header = {})
{
    QString difference;
    EXPECT_TRUE(sameBytes(stitched.image, expectedStitch(page, rows, header), &difference))
        << difference.toStdString();
}

}  // namespace

TEST(ScrollingImageStitcherTest, NoisePageStitchesToAnExactPrefix)
{
    const QImage page = noisePage(frameWidth, 2000, 21);
    const Stitched stitched = stitch(framesAt(page, offsetsEvery(40, 400)));
    for (const qint64 rows : stitched.appended)
        EXPECT_EQ(rows, 40);
    // 240 + 10 * 40 = 640 rows. This also catches an empty result, on which the loop above would
    // pass without checking anything.
    expectExactPrefix(stitched, page, frameHeight + 400);
}

TEST(ScrollingImageStitcherTest, TextPageStitchesToAnExactPrefix)
{
    const QImage page = textPage(frameWidth, 3000, 22);
    // Consecutive frames share 240 - 37 = 203 rows. Thirty steps make the image 240 + 1110 = 1350
    // rows tall.
    const Stitched stitched = stitch(framesAt(page, offsetsEvery(37, 37 * 30)));
    for (const qint64 rows : stitched.appended)
        EXPECT_EQ(rows, 37);
    expectExactPrefix(stitched, page, frameHeight + 37 * 30);
}

TEST(ScrollingImageStitcherTest, FixedHeaderStaysOnTopOnce)
{
    const QImage page = textPage(frameWidth, 3000, 23);
    const QImage header = noisePage(frameWidth, 30, 24);
    const Stitched stitched = stitch(framesAt(page, offsetsEvery(50, 500), header));
    for (const qint64 rows : stitched.appended)
        EXPECT_EQ(rows, 50);
    // The header is in every frame but may appear in the result once, so the height grows by the
    // 500 scrolled rows alone.
    expectExactPrefix(stitched, page, frameHeight + 500, header);
}

TEST(ScrollingImageStitcherTest, SmallStepsAppendOnceTwelveRowsHaveScrolled)
{
    const QImage page = noisePage(frameWidth, 1000, 25);
    const Stitched stitched = stitch(framesAt(page, offsetsEvery(4, 60)));
    std::vector<qint64> expected;
    // Distance is counted from the last accepted frame, not from the previous one. The frames at 4
    // and 8 add nothing, the one at 12 appends all 12 rows, and the count starts again from there,
    // so slow scrolling loses no rows.
    for (int offset = 4; offset <= 60; offset += 4)
        expected.push_back(offset % 12 == 0 ? 12 : 0);
    EXPECT_EQ(stitched.appended, expected);
    expectExactPrefix(stitched, page, frameHeight + 60);

    // 5 rows past the last accepted frame: refused and counted; 12 rows past that same frame: appended.
    const Stitched slow = stitch(framesAt(page, {0, 5, 12}));
    EXPECT_EQ(slow.appended, (std::vector<qint64>{0, 12}));
    // A separate worker is needed to see the count straight after the refusal: stitch() reads it
    // only at the end, when the frame at 12 has been accepted.
    const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(frameAt(page, 0, frameHeight)), 12);
    worker->processRaster(ScrollingFrameRaster(frameAt(page, 5, frameHeight)), 12, std::nullopt, {});
    EXPECT_EQ(worker->stitcher().consecutiveAlignmentFailures(), 1);
}

TEST(ScrollingImageStitcherTest, AJumpWithoutOverlapIsRefused)
{
    const QImage page = noisePage(frameWidth, 2000, 26);
    // The offsets are 0, 40, 340, 620 and 660. After the second frame the image ends at row 280,
    // so the frame at 340 leaves a gap of 60 rows.
    const Stitched stitched = stitch(framesAt(page, {0, 40, 40 + frameHeight + 60, 380 + frameHeight, 420 + frameHeight}));
    // The last two frames overlap each other by 200 rows and are refused all the same: a refused
    // frame does not become the new reference, since joining to it would hide the gap.
    EXPECT_EQ(stitched.appended, (std::vector<qint64>{40, 0, 0, 0}));
    EXPECT_EQ(stitched.failures, 3);
    expectExactPrefix(stitched, page, frameHeight + 40);
}

TEST(ScrollingImageStitcherTest, PeriodicContentIsReportedAsAmbiguous)
{
    // Rows repeat every 20 rows: every scroll lines up exactly at several distances. (A scroll by whole periods
    // shows the very same frame, which is skipped as still.)
    const QImage page = periodicPage(frameWidth, 1000, 20, 27);
    // Modulo 20 the offsets are 0, 10, 5 and 15. No two frames are whole periods apart, so none of
    // them can pass as still.
    const Stitched stitched = stitch(framesAt(page, {0, 30, 65, 95}));
    for (std::size_t k = 0; k < stitched.verdicts.size(); ++k) {
        EXPECT_EQ(stitched.verdicts[k], ScrollingMotionVerdict::cannotTell(ScrollingMotionVerdict::Reason::repeats)) << k;
        EXPECT_EQ(stitched.appended[k], 0) << k;
        EXPECT_GT(stitched.stillness[k], 0.02);  // refused by the stitcher, not skipped as still
    }
    EXPECT_EQ(stitched.failures, 3);
    // An ambiguous frame must leave the image untouched; a guess among the possible distances
    // could drop or repeat whole periods.
    expectExactPrefix(stitched, page, frameHeight);
}

TEST(ScrollingImageStitcherTest, RegularTextLinesAreNotMistakenForRepetition)
{
    // Lines at a fixed pitch whose glyphs differ, scrolled by that pitch, join at their one true distance.
    const QImage text = textPage(frameWidth, 2000, 28);
    // The twelve steps add 264 rows, more than a frame is tall, so the last frame shares nothing
    // with the first and the joins have to hold as a chain.
    const Stitched lines = stitch(framesAt(text, offsetsEvery(22, 22 * 12)));
    for (const qint64 rows : lines.appended)
        EXPECT_EQ(rows, 22);
    expectExactPrefix(lines, text, frameHeight + 22 * 12);
}

namespace {

// A page seen through a region whose bottom `band` rows never scroll.
std::vector<QImage> framesWithBand(const QImage& page, const std::vector<int>& offsets, const QImage& band)
{
    std::vector<QImage> frames;
    for (const int offset : offsets) {
        // The band overwrites the bottom rows of the frame, so only frameHeight - band.height()
        // rows of the page stay visible. The band must be frameWidth pixels wide with four bytes a
        // pixel, because whole rows are copied without conversion.
        QImage frame = frameAt(page, offset, frameHeight);
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(frame.scanLine(frameHeight - band.height() + y), band.constScanLine(y), std::size_t(frameWidth) * 4);
        frames.push_back(frame);
    }
    return frames;
}

// The page's first `contentRows` rows with the band below them, as the stitched image should hold them.
QImage pageWithBand(const QImage& page, int contentRows, const QImage& band)
{
    // The band sits below the content instead of over it, so no page row is hidden here, unlike in
    // the frames.
    QImage whole(frameWidth, contentRows + band.height(), QImage::Format_RGB32);
    for (int y = 0; y < contentRows; ++y)
        std::memcpy(whole.scanLine(y), page.constScanLine(y), std::size_t(frameWidth) * 4);
    for (int y = 0; y < band.height(); ++y)
        std::memcpy(whole.scanLine(contentRows + y), band.constScanLine(y), std::size_t(frameWidth) * 4);
    return whole;
}

QImage scrollbarBand()
{
    QImage band(frameWidth, 14, QImage::Format_RGB32);
    band.fill(qRgb(0xe0, 0xe0, 0xe0));
    // The thumb covers rows 3 to 10 and columns 40 to 199. It is the same in every frame, as a
    // horizontal scrollbar is while the page scrolls vertically.
    for (int y = 3; y < 11; ++y) {
        for (int x = 40; x < 200; ++x)
            band.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
    }
    return band;
}

// Also serves as a blank frame when the height is the full frame height.
QImage plainBand(int height, QRgb colour)
{
    QImage band(frameWidth, height, QImage::Format_RGB32);
    band.fill(colour);
    return band;
}

}  // namespace

TEST(ScrollingImageStitcherTest, AFixedTrailingBandIsKeptOnceAtTheEnd)
{
    const struct
    {
        const char* name;
        QImage band;
    } cases[] = {
        {"footer with text", noisePage(frameWidth, 30, 31)},
        {"horizontal scrollbar", scrollbarBand()},
        {"region taller than the view", plainBand(100, qRgb(0x3b, 0x5b, 0x7d))},
    };
    const QImage page = textPage(frameWidth, 3000, 32);
    for (const auto& testCase : cases) {
        // The rows that really scroll: 210, 226 and 140 in the three cases. Each leaves an overlap
        // after a step of 40.
        const int content = frameHeight - testCase.band.height();
        const Stitched stitched = stitch(framesWithBand(page, offsetsEvery(40, 400), testCase.band));
        for (const qint64 rows : stitched.appended)
            EXPECT_EQ(rows, 40) << testCase.name;
        // The total is 640 rows in each case, (240 - band) + 400 + band, so the height alone would
        // not reveal a misplaced band; the byte comparison does.
        const QImage expected = pageWithBand(page, content + 400, testCase.band);
        QString difference;
        EXPECT_TRUE(sameBytes(stitched.image, expectedStitch(expected, expected.height()), &difference))
            << testCase.name << ": " << difference.toStdString();
    }
}

TEST(ScrollingImageStitcherTest, TheFinalFrameSettlesWhenItShowsTheEndOfTheImage)
{
    const QImage page = textPage(frameWidth, 2000, 33);
    // Builds a stitcher that has been offered the frames at the given offsets. The first one seeds
    // it, so the list must not be empty.
    const auto stitcherAfter = [&](const std::vector<int>& offsets) {
        auto stitcher = std::make_unique<ScrollingImageStitcher>(ScrollingFrameRaster(frameAt(page, offsets[0], frameHeight)), 12);
        for (std::size_t k = 1; k < offsets.size(); ++k)
            stitcher->offer(ScrollingFrameRaster(frameAt(page, offsets[k], frameHeight)), 12);
        return stitcher;
    };
    // The view still shows the last appended frame.
    auto still = stitcherAfter({0, 40});
    EXPECT_TRUE(still->settleOnFinalFrame(ScrollingFrameRaster(frameAt(page, 40, frameHeight))));
    // The last scroll moved fewer rows than an append usually needs: they are joined now.
    auto shortStep = stitcherAfter({0, 40});
    // The frame is 5 rows on, below the usual minimum of 12. Settling has to take them, because no
    // later frame will bring them.
    EXPECT_TRUE(shortStep->settleOnFinalFrame(ScrollingFrameRaster(frameAt(page, 45, frameHeight))));
    QString difference;
    EXPECT_TRUE(sameBytes(shortStep->render(1.0), expectedStitch(page, 45 + frameHeight), &difference))
        << difference.toStdString();
    // The view has moved past anything that overlaps (a jump, or a blank stretch taller than the region).
    auto jumped = stitcherAfter({0, 40});
    // The image ends at row 280 and this frame starts at row 520.
    EXPECT_FALSE(jumped->settleOnFinalFrame(ScrollingFrameRaster(frameAt(page, 40 + 2 * frameHeight, frameHeight))));
    EXPECT_FALSE(jumped->settleOnFinalFrame(ScrollingFrameRaster(plainBand(frameHeight, qRgb(250, 250, 248)))));
    // A failed settle must change nothing: the height is still 280 after both attempts.
    EXPECT_EQ(jumped->totalHeight(), 40 + frameHeight);
}

TEST(ScrollingImageStitcherTest, StillFramesAreSkippedWithoutCountingFailures)
{
    const QImage page = noisePage(frameWidth, 1000, 28);
    const Stitched stitched = stitch(framesAt(page, {0, 0, 40, 40, 80}));
    // The second and fourth frames repeat the one before them. They append nothing, and the frame
    // at 80 still joins with its full 40 rows.
    EXPECT_EQ(stitched.appended, (std::vector<qint64>{0, 40, 0, 40}));
    EXPECT_EQ(stitched.stillness[0], 0.0);
    EXPECT_EQ(stitched.stillness[2], 0.0);
    // Counting still frames would make a pause in scrolling look like a lost alignment.
    EXPECT_EQ(stitched.failures, 0);
    expectExactPrefix(stitched, page, frameHeight + 80);
}

TEST(ScrollingImageStitcherTest, ANarrowerFrameIsIgnoredWithoutAFailure)
{
    const QImage page = noisePage(frameWidth, 600, 29);
    ScrollingImageStitcher stitcher(ScrollingFrameRaster(frameAt(page, 0, frameHeight)), minimumRows);
    // One pixel less is enough to make the rows incomparable. Such a frame returns 0 like a
    // refused one, but the failure count tells the two apart.
    const QImage narrower = frameAt(page, 0, frameHeight).copy(0, 0, frameWidth - 1, frameHeight);
    EXPECT_EQ(stitcher.offer(ScrollingFrameRaster(narrower), minimumRows), 0);
    EXPECT_EQ(stitcher.consecutiveAlignmentFailures(), 0);
}

TEST(ScrollingImageStitcherTest, ExhaustiveSearchRunsOnlyOnSomeFailureCounts)
{
    // The counts fit a rule of up to 2, then multiples of four. 12 is listed because a rule of
    // powers of two would pass on the others and fail there.
    for (const qint64 failures : {0, 1, 2, 4, 8, 12})
        EXPECT_TRUE(ScrollingImageStitcher::allowsExhaustiveSearch(failures)) << failures;
    for (const qint64 failures : {3, 5, 6, 7, 9})
        EXPECT_FALSE(ScrollingImageStitcher::allowsExhaustiveSearch(failures)) << failures;
}

TEST(ScrollingImageStitcherTest, RowLimitStopsAtSixtyThousandRows)
{
    for (const auto& [height, limited] : {std::pair{59999, false}, std::pair{60000, true}}) {
        // The second frame starts at row 40, so the page needs at least height + 40 rows; 64 spare
        // rows cover that.
        const QImage tall = noisePage(16, height + 64, 30);
        ScrollingImageStitcher stitcher(ScrollingFrameRaster(tall.copy(0, 0, 16, height)), minimumRows);
        EXPECT_EQ(stitcher.isFull(), limited) << height;
        const qint64 next = stitcher.offer(ScrollingFrameRaster(tall.copy(0, 40, 16, height)), minimumRows);
        // The limit is tested before an append and does not trim it: from 59999 rows a full 40 are
        // added, giving 60039. At 60000 the offer is turned away.
        EXPECT_EQ(next, limited ? 0 : 40) << height;
        if (limited) {
            // Being full is not an alignment failure, so the count stays at zero.
            EXPECT_EQ(stitcher.consecutiveAlignmentFailures(), 0);
        }
    }
}

TEST(ScrollingImageStitcherTest, SlicesFoldAtTwentyFourAndCompactAtTwentyFourSegments)
{
    constexpr int width = 32;
    constexpr int height = 64;
    constexpr int step = 12;
    // The newest rows stay apart until the next append (a later frame may redraw them): each fold comes one
    // append later.
    constexpr int appends = 24 * 23 + 1;
    const QImage page = noisePage(width, height + step * appends, 31);
    ScrollingImageStitcher stitcher(ScrollingFrameRaster(page.copy(0, 0, width, height)), minimumRows);
    for (int k = 1; k <= appends; ++k) {
        // Asserted, not expected: each append builds on the one before, so after one miss the
        // counts below would mean nothing.
        ASSERT_EQ(stitcher.offer(ScrollingFrameRaster(page.copy(0, k * step, width, height)), minimumRows), step)
            << "append " << k;
        // The first frame's image and 24 separate appended slices; nothing has been folded yet.
        if (k == 24) {
            EXPECT_EQ(stitcher.sliceCount(), 25);
            EXPECT_EQ(stitcher.segmentCount(), 1);
        }
        // The 24 older slices are now one segment. With the first segment and the newest slice
        // that makes three.
        if (k == 25) {
            EXPECT_EQ(stitcher.sliceCount(), 3);
            EXPECT_EQ(stitcher.segmentCount(), 2);
        }
        // After 552 appends, 22 folds have taken 528 slices and made 23 segments with the first
        // one. The other 24 slices are still apart: 23 + 24 = 47.
        if (k == appends - 1) {
            EXPECT_EQ(stitcher.segmentCount(), 23);
            EXPECT_EQ(stitcher.sliceCount(), 23 + 23 + 1);
        }
    }
    // One image, and the newest rows.
    EXPECT_EQ(stitcher.sliceCount(), 2);
    EXPECT_EQ(stitcher.segmentCount(), 1);
    EXPECT_EQ(stitcher.totalHeight(), height + step * appends);
    QString difference;
    // Folding and compacting may change only how the rows are stored: all 64 + 12 * 553 = 6700
    // must come out unchanged.
    EXPECT_TRUE(sameBytes(stitcher.render(1.0), expectedStitch(page, height + step * appends), &difference))
        << difference.toStdString();
}

TEST(ScrollingImageStitcherTest, RendersAtAScaleAndPreviewsInABox)
{
    QImage tall(1000, 20000, QImage::Format_RGB32);
    tall.fill(qRgb(30, 60, 90));
    const ScrollingImageStitcher stitcher(ScrollingFrameRaster(tall), minimumRows);
    // A scale above 1 is treated as 1, so the image is never enlarged.
    EXPECT_EQ(stitcher.render(2.0).size(), QSize(1000, 20000));
    // 0.001 is raised to 0.01: 1000 x 20000 becomes 10 x 200.
    EXPECT_EQ(stitcher.render(0.001).size(), QSize(10, 200));
    const QImage preview = stitcher.renderPreview(190, 500);
    // The tighter side decides: 190 / 1000 = 0.19, but 500 / 20000 = 0.025, so the preview is 25 x
    // 500 and keeps its proportions.
    EXPECT_EQ(preview.size(), QSize(25, 500));
    EXPECT_EQ(preview.pixelColor(12, 250).rgb(), qRgb(30, 60, 90));
    EXPECT_EQ(stitcher.renderPreview(0, 0).size(), QSize(10, 200));  // never below 1 %
}

namespace {

// A light page as wide as a frame whose only detail is a column of text `textWidth` pixels wide at its left edge,
// as a terminal shows a list of numbers.
QImage narrowColumnPage(int textWidth, int height, quint32 seed)
{
    QImage page(frameWidth, height, QImage::Format_RGB32);
    const QImage text = textPage(textWidth, height, seed);
    // Takes the text page's top right pixel as the background, so the filler beside the column
    // adds no edge of its own where that colour meets it. The mask clears the alpha byte.
    const quint32 background = text.pixel(text.width() - 1, 0) & 0xffffffu;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(text.constScanLine(y));
        for (int x = 0; x < frameWidth; ++x)
            row[x] = x < textWidth ? source[x] : background;
    }
    return page;
}

}  // namespace

TEST(ScrollingImageStitcherTest, ANarrowColumnOfTextIsStitchedOnTheColumnsItsFirstFrameShows)
{
    const QImage page = narrowColumnPage(18, 2000, 41);
    const std::vector<QImage> frames = framesAt(page, offsetsEvery(39, 390));
    // The evenly spread columns start well right of the text: every row looks blank to them.
    EXPECT_GT(ScrollingFrameRaster::sampleColumns(frameWidth).front(), 18);
    const ScrollingFrameRaster first(frames.front(), ScrollingFrameRaster::columnsFor(frames.front()));
    // The chosen columns must stay near the text, here within the first 37 pixels, or most samples
    // would again see plain background.
    ASSERT_LE(first.columns()->back(), 2 * 18);
    const auto worker = ScrollingStitchWorker::create(first, minimumRows);
    for (std::size_t k = 1; k < frames.size(); ++k) {
        // Later frames reuse the first frame's columns. Signatures can be compared only when they
        // sample the same places, so choosing afresh for each frame could break the match.
        const auto processed = worker->processRaster(ScrollingFrameRaster(frames[k], first.columns()), minimumRows,
                                                       std::nullopt, std::chrono::steady_clock::now());
        EXPECT_EQ(processed.appendedRows, 39) << "frame " << k;
    }
    QString difference;
    EXPECT_TRUE(sameBytes(worker->stitcher().render(1.0), expectedStitch(page, 390 + frameHeight), &difference))
        << difference.toStdString();
}

TEST(ScrollingImageStitcherTest, ColumnsFollowTheDetailOnlyWhenMostOfItLiesOutsideTheSpreadColumns)
{
    // One pixel of text width leaves the page almost plain, so the rule drawn next is nearly all
    // the detail there is.
    QImage ruled = narrowColumnPage(1, frameHeight, 1);
    for (int x = 0; x < frameWidth; ++x)
        ruled.setPixel(x, 100, qRgb(20, 20, 20));  // a rule across the region: two edges in every column
    const struct
    {
        const char* name;
        QImage frame;
        // True when the evenly spread columns are expected to be kept. That includes the plain
        // frame, which has no detail to follow, and the rule, whose detail is the same in every
        // column.
        bool spread;
    } cases[] = {
        {"text over the whole width", textPage(frameWidth, frameHeight, 42), true},
        {"a narrow column of text", narrowColumnPage(18, frameHeight, 43), false},
        {"a plain frame", plainBand(frameHeight, qRgb(250, 250, 248)), true},
        {"a rule across a plain frame", ruled, true},
    };
    for (const auto& c : cases) {
        const ScrollingFrameRaster::Columns columns = ScrollingFrameRaster::columnsFor(c.frame);
        EXPECT_EQ(*columns == ScrollingFrameRaster::sampleColumns(frameWidth), c.spread) << c.name;
    }
}

TEST(ScrollingImageStitcherTest, AFinalFrameThatMovedWhereNoSampledColumnLooksDoesNotSettle)
{
    // Detail only at the left edge, which the evenly spread columns never touch: they see the frame as still.
    const QImage page = narrowColumnPage(18, 2000, 44);
    // The raster is built without columnsFor on purpose: the spread columns start at 320 / 10 =
    // 32, right of the 18 pixels of text.
    ScrollingImageStitcher stitcher(ScrollingFrameRaster(frameAt(page, 0, frameHeight)), minimumRows);
    // The signatures are equal although the view moved 600 rows, so settling cannot rest on them
    // alone; it has to notice the difference in the other pixels.
    EXPECT_FALSE(stitcher.settleOnFinalFrame(ScrollingFrameRaster(frameAt(page, 600, frameHeight))));
    // The true first frame still settles afterwards, which shows that the refused frame left no
    // trace in the stitcher.
    EXPECT_TRUE(stitcher.settleOnFinalFrame(ScrollingFrameRaster(frameAt(page, 0, frameHeight))));
}
