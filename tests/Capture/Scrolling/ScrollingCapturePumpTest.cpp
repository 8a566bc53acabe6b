#include "Capture/Scrolling/ScrollingCapturePump.h"

#include "support/ScrollingPageFixtures.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QPainter>

#include "Utilities/LocalizedError.h"

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;

// Runs a coroutine to completion on this (main) thread's event loop.
template <typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    QEventLoop loop;
    auto body = [&]() -> QCoro::Task<> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    auto running = body();
    while (!value && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

class ScrollingCapturePumpTest : public ::testing::Test
{
protected:
    QImage page = noisePage(300, 2000, 41);
    QImage frame(int offset) const { return frameAt(page, offset, 200); }
};

}  // namespace

TEST_F(ScrollingCapturePumpTest, SameFrameIdIsProcessedOnce)
{
    ScrollingCapturePump pump(ScrollingFrameRaster(frame(0)), 1, 12);
    EXPECT_FALSE(await(pump.advance({frame(40), 1}, std::nullopt)));  // the first frame's own id
    const auto first = await(pump.advance({frame(40), 2}, std::nullopt));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->appendedRows, 40);
    EXPECT_FALSE(await(pump.advance({frame(80), 2}, std::nullopt)));
    EXPECT_EQ(pump.appendedRows(), 40);
}

TEST_F(ScrollingCapturePumpTest, AppendedRowsSumTheAppendedCountsOnly)
{
    ScrollingCapturePump pump(ScrollingFrameRaster(frame(0)), 1, 12);
    qint64 sum = 0;
    quint64 id = 2;
    for (const int offset : {30, 30, 75, 80, 140}) {
        const auto result = await(pump.advance({frame(offset), id++}, std::nullopt));
        ASSERT_TRUE(result);
        sum += result->appendedRows;
    }
    EXPECT_EQ(sum, 140);  // 30, still, 45, too few rows (5), 65 past the frame at 75
    EXPECT_EQ(pump.appendedRows(), sum);
    const QImage stitched = await(pump.worker()->renderFinalImage());
    QString difference;
    EXPECT_TRUE(sameBytes(stitched, expectedStitch(page, 340), &difference)) << difference.toStdString();
}

TEST_F(ScrollingCapturePumpTest, StillnessIsMeasuredAgainstTheLastObservedFrame)
{
    ScrollingCapturePump pump(ScrollingFrameRaster(frame(0)), 1, 12);
    // B moved 5 rows (refused: too few rows), C equals B: still against B although it differs from A.
    const auto b = await(pump.advance({frame(5), 2}, std::nullopt));
    ASSERT_TRUE(b && b->stillnessScore);
    EXPECT_GT(*b->stillnessScore, 0.02);
    EXPECT_EQ(pump.worker()->stitcher().consecutiveAlignmentFailures(), 1);
    const auto c = await(pump.advance({frame(5), 3}, std::nullopt));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->stillnessScore, 0.0);
    EXPECT_EQ(c->verdict, ScrollingMotionVerdict::still());
    EXPECT_EQ(c->appendedRows, 0);
    EXPECT_EQ(c->analysisDurationMilliseconds, 0);
    EXPECT_EQ(pump.worker()->stitcher().consecutiveAlignmentFailures(), 1);
}

TEST_F(ScrollingCapturePumpTest, PreviewOnlyWhenRequestedAndFitsTheBox)
{
    ScrollingCapturePump pump(ScrollingFrameRaster(frame(0)), 1, 12);
    const auto plain = await(pump.advance({frame(40), 2}, std::nullopt));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->previewSnapshot);
    const auto previewed = await(pump.advance({frame(80), 3}, ScrollingCapturePreviewRequest{100, 90}));
    ASSERT_TRUE(previewed && previewed->previewSnapshot);
    const QImage image = previewed->previewSnapshot->image;
    EXPECT_LE(image.width(), 100);
    EXPECT_LE(image.height(), 90);
    EXPECT_EQ(image.height(), 90);  // 280 rows scaled by 90 / 280
    EXPECT_GE(previewed->previewSnapshot->queueDelayMilliseconds, 0);
}

// The first frame of a stream may show the region before it settled (a window still fading in as the capture
// started): later frames never follow from it. Once two of them join each other, the image starts over from them,
// and it is then one slice of the page, without the faded view.
TEST_F(ScrollingCapturePumpTest, AFirstFrameCaughtMidFadeGivesWayToTheFirstTwoFramesThatJoin)
{
    QImage faded = frame(0);
    QPainter(&faded).fillRect(faded.rect(), QColor(42, 92, 160, 128));
    ScrollingCapturePump pump(ScrollingFrameRaster(faded), 1, 12);
    const auto second = await(pump.advance({frame(40), 2}, std::nullopt));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->appendedRows, 0);
    quint64 id = 3;
    for (const int offset : {80, 120}) {
        const auto joined = await(pump.advance({frame(offset), id++}, std::nullopt));
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->appendedRows, 40) << offset;
    }
    const QImage image = await(pump.worker()->renderFinalImage());
    ASSERT_EQ(image.size(), QSize(300, 280));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), page.copy(0, 40, 300, 280).convertToFormat(QImage::Format_RGB32));

    // Once anything is joined, a frame that follows from nothing changes nothing: the image stays as it is.
    const auto stray = await(pump.advance({frame(1500), id++}, std::nullopt));
    ASSERT_TRUE(stray);
    EXPECT_EQ(stray->appendedRows, 0);
    const auto next = await(pump.advance({frame(1540), id++}, std::nullopt));
    ASSERT_TRUE(next);
    EXPECT_NE(next->appendedRows, 40);
    EXPECT_EQ(await(pump.worker()->renderFinalImage()).height(), 280);
}

TEST_F(ScrollingCapturePumpTest, ProcessingErrorsReachTheCallerAndTheFrameIsNotRetried)
{
    ScrollingCapturePump pump(ScrollingFrameRaster(frame(0)), 1, 12);
    EXPECT_THROW(await(pump.advance({QImage(), 2}, std::nullopt)), LocalizedError);
    EXPECT_FALSE(await(pump.advance({QImage(), 2}, std::nullopt)));
}
