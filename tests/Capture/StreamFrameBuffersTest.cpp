#include "Capture/StreamFrameBuffers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(StreamFrameBuffersTest, ABufferIsReusedOnlyAfterItsLastImageIsReleased)
{
    const std::shared_ptr<StreamFrameBuffers> buffers = StreamFrameBuffers::create(3);
    QImage first = buffers->take(QSize(64, 48));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    first.fill(0xff112233);
    const uchar* const firstPixels = first.constBits();

    // A copy handed on (an encoder's queue) keeps the buffer: the next frames get others and leave it alone.
    QImage kept = first;
    first = QImage();
    std::vector<QImage> others;
    for (int i = 0; i < 2; ++i) {
        others.push_back(buffers->take(QSize(64, 48)));
        ASSERT_FALSE(others.back().isNull());
        EXPECT_NE(others.back().constBits(), firstPixels);
        others.back().fill(0xffffffff);
    }
    EXPECT_EQ(kept.pixel(63, 47), 0xff112233u);
    // All three held: a fourth frame gets nothing rather than a buffer in use.
    EXPECT_TRUE(buffers->take(QSize(64, 48)).isNull());

    // Released on another thread, as an encoder's thread does: the buffer comes back, and no new one is made.
    std::thread([image = std::move(kept)]() mutable { image = QImage(); }).join();
    const QImage again = buffers->take(QSize(64, 48));
    EXPECT_EQ(again.constBits(), firstPixels);
    EXPECT_EQ(buffers->bufferCount(), 3);
}

TEST(StreamFrameBuffersTest, WritingIntoATakenImageChangesItsBufferInPlace)
{
    const std::shared_ptr<StreamFrameBuffers> buffers = StreamFrameBuffers::create(1);
    QImage frame = buffers->take(QSize(8, 8));
    const uchar* const pixels = frame.constBits();
    frame.setPixel(3, 3, 0xff00ff00);
    EXPECT_EQ(frame.constBits(), pixels) << "a held frame is written where it lies, not copied first";
    frame = QImage();
    EXPECT_EQ(buffers->take(QSize(8, 8)).constBits(), pixels);
}

TEST(StreamFrameBuffersTest, ImagesOutliveTheSet)
{
    QImage frame;
    {
        const std::shared_ptr<StreamFrameBuffers> buffers = StreamFrameBuffers::create(2);
        frame = buffers->take(QSize(16, 4));
        frame.fill(0xff445566);
    }
    EXPECT_EQ(frame.pixel(15, 3), 0xff445566u);
    EXPECT_TRUE(StreamFrameBuffers::create(1)->take(QSize(0, 4)).isNull());
}
