/*
 * Checks the numbers behind a floating thumbnail and the file it hands out when dragged. The
 * geometry tests are tables fed to makeDisplayImage() and slotFrame(), which return their result
 * directly and need no window. The drag tests put an in-memory image source behind a
 * ThumbnailDragFileProvider and give it a writer whose write function counts its calls. They then
 * compare that count with the paths or errors that waitForTask() brings back from fileURL().
 */
#include "Storage/ExportError.h"
#include "UI/QuickAccess/ThumbnailDragFileProvider.h"
#include "UI/QuickAccess/ThumbnailImageSource.h"
#include "UI/QuickAccess/ThumbnailView.h"
#include "UI/QuickAccess/ThumbnailWindow.h"

#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QImage image(int width, int height)
{
    QImage made(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves the pixels of a new image uninitialised, so the fill gives the scaling and
    // writing code defined content.
    made.fill(qRgb(10, 120, 90));
    return made;
}

// A thumbnail's image held in memory, as before its history item is known.
std::shared_ptr<ThumbnailImageSource> held(const QImage& picture)
{
    return std::make_shared<ThumbnailImageSource>(picture);
}

TEST(ThumbnailGeometryTest, DisplayImageCoversTwiceThePanelWithoutEnlarging)
{
    struct Case { QSize source; QSize expected; };
    // The target is 440 by 330 and the larger of the two ratios wins: for 1920 by 1080 that is 330
    // / 1080, giving 586.67 and so 587 wide. A ratio above 1 is not applied, so 300 by 200 keeps
    // its size.
    const Case cases[] = {
        {{4000, 3000}, {440, 330}},
        {{1000, 3000}, {440, 1320}},  // cover, not fit
        {{1920, 1080}, {587, 330}},
        {{300, 200}, {300, 200}},
        {{1, 1}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailView::makeDisplayImage(image(c.source.width(), c.source.height())).size(), c.expected) << c.source.width();
}

TEST(ThumbnailGeometryTest, SlotsStackUpFromTheCornerAndStopBelowTheTop)
{
    const QRectF visible {0, 0, 1440, 875};
    struct Case { QuickAccessPosition position; int slot; QPointF origin; };
    // On the right x is 1440 - 16 - 220 = 1204; slot 0 has y at 875 - 16 - 165 = 694. Each further
    // slot goes up by 181, the height plus a gap of 16. Slot 4 would land at -30 and is held at
    // 16.
    const Case cases[] = {
        {QuickAccessPosition::bottomRight, 0, {1204, 694}},
        {QuickAccessPosition::bottomRight, 1, {1204, 513}},
        {QuickAccessPosition::bottomRight, 3, {1204, 151}},
        {QuickAccessPosition::bottomRight, 4, {1204, 16}},  // held 16 points below the top
        {QuickAccessPosition::bottomLeft, 2, {16, 332}},
    };
    for (const Case& c : cases) {
        const QRectF frame = ThumbnailWindow::slotFrame(visible, c.position, c.slot);
        EXPECT_EQ(frame.topLeft(), c.origin) << c.slot;
        EXPECT_EQ(frame.size(), QSizeF(220, 165));
    }
    // With no visible frame the slot does not raise the window: slot 3 gets the same y of 16 as
    // slot 0.
    EXPECT_EQ(ThumbnailWindow::slotFrame(std::nullopt, QuickAccessPosition::bottomRight, 3).topLeft(), QPointF(-16, 16));
    EXPECT_EQ(ThumbnailWindow::slotFrame(std::nullopt, QuickAccessPosition::bottomLeft, 0).topLeft(), QPointF(16, 16));
}

// A stack taller than the screen closes up evenly, its lowest slot staying in the corner; one that fits keeps the
// usual distance.
TEST(ThumbnailGeometryTest, AStackTooTallForTheScreenClosesUpInsteadOfOverlapping)
{
    struct Case { QRectF visible; int slotCount; double lowestY; double step; };
    // The step is 181 unless the highest slot would pass the 16 point margin. Six slots on a
    // height of 1050 start at 869 and have (869 - 16) / 5 = 170.6 each, cut to 170, which leaves
    // the highest at 19.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 5, 899, 181},   // fits as usual
        {{0, 0, 1920, 1050}, 6, 869, 170},   // a panel below: six close up
        {{0, 25, 1440, 875}, 5, 719, 169},
        {{0, 0, 1024, 600}, 6, 419, 80},     // even close together they cannot all show whole: evenly spread
    };
    for (const Case& c : cases) {
        QList<QRectF> frames;
        for (int slot = 0; slot < c.slotCount; ++slot)
            frames << ThumbnailWindow::slotFrame(c.visible, QuickAccessPosition::bottomRight, slot, c.slotCount);
        EXPECT_EQ(frames.first().top(), c.lowestY) << c.slotCount;
        for (int slot = 1; slot < c.slotCount; ++slot)
            EXPECT_EQ(frames[slot - 1].top() - frames[slot].top(), c.step) << c.slotCount << " slot " << slot;
        EXPECT_GE(frames.last().top(), c.visible.top() + 16) << "the highest stays below the top";
    }
}

TEST(ThumbnailGeometryTest, DragFileIsWrittenOnceAndAgainWhenItVanished)
{
    // Atomic because the write function is handed to a worker pool while the test reads the count.
    std::atomic<int> writes = 0;
    BackgroundImageWriter writer(testPools().fileWriting(), [&writes](const QImage& picture, const QString& path, const ImageFormat& format) {
        ++writes;
        BackgroundImageWriter::defaultWrite(picture, path, format);
    });
    auto provider = std::make_shared<ThumbnailDragFileProvider>(held(image(64, 48)), ImageFormat::png(), writer);
    EXPECT_FALSE(provider->suggestedName().endsWith(".png"));
    EXPECT_TRUE(provider->suggestedName().startsWith("Screenshot "));

    // Two requests at the same moment share one write. The names carry the time to the second: the file's is
    // the one suggested just before its write or just after.
    const QString nameBefore = provider->suggestedName();
    // A QCoro task starts running when it is called, so both requests are under way before either
    // is waited for. Waiting for the first before making the second would only show that a
    // finished file is reused.
    QCoro::Task<QString> first = provider->fileURL();
    QCoro::Task<QString> second = provider->fileURL();
    const QString path = waitForTask(std::move(first));
    EXPECT_EQ(waitForTask(std::move(second)), path);
    EXPECT_EQ(waitForTask(provider->fileURL()), path);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(path.endsWith(".png"));
    const QString fileName = QFileInfo(path).fileName();
    EXPECT_TRUE(fileName.startsWith(nameBefore + " ") || fileName.startsWith(provider->suggestedName() + " "))
        << fileName.toStdString();

    ASSERT_TRUE(QFile::remove(path));
    // Only existence is checked, not equality with the old path, because the name carries the
    // time.
    const QString rewritten = waitForTask(provider->fileURL());
    EXPECT_TRUE(QFile::exists(rewritten));
    EXPECT_EQ(writes, 2);

    auto jpeg = std::make_shared<ThumbnailDragFileProvider>(held(image(8, 8)), ImageFormat::jpeg(0.9),
                                                           BackgroundImageWriter(testPools().fileWriting()));
    EXPECT_TRUE(waitForTask(jpeg->fileURL()).endsWith(".jpg"));
}

TEST(ThumbnailGeometryTest, AFailedDragWriteFailsEveryLaterRequestToo)
{
    std::atomic<int> writes = 0;
    BackgroundImageWriter writer(testPools().fileWriting(), [&writes](const QImage&, const QString&, const ImageFormat&) {
        ++writes;
        throw ExportError::writeFailed();
    });
    // The provider keeps the failure: the second request throws as well, yet the count stays at 1.
    // A vanished file, by contrast, is written again.
    auto provider = std::make_shared<ThumbnailDragFileProvider>(held(image(8, 8)), ImageFormat::png(), writer);
    EXPECT_THROW(waitForTask(provider->fileURL()), ExportError);
    EXPECT_THROW(waitForTask(provider->fileURL()), ExportError);
    EXPECT_EQ(writes, 1);
}

}  // namespace
