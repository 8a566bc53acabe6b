/*
 * Exercises a pool that lends memory to large images and takes it back once the last QImage using
 * it is gone. The tests follow this through constBits(), which shows whether memory was reused,
 * and keptBytes(), which counts buffers waiting in the pool but not those lent out. The scopes and
 * the order in which images are destroyed therefore decide the results.
 */
#include "Platform/ImageBufferPool.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int bigWidth = 4000;
constexpr int bigHeight = 2000;  // 32 MB at 32 bits: pooled

}  // namespace

TEST(ImageBufferPoolTest, ABufferComesBackForTheNextImageThatFits)
{
    ImageBufferPool pool;
    const uchar* first = nullptr;
    {
        QImage image = pool.image(bigWidth, bigHeight, QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(image.isNull());
        first = image.constBits();
        EXPECT_EQ(pool.keptBytes(), 0);
    }
    // The closing brace above destroyed the image, which handed its buffer back. The pool may keep
    // more than the 32,000,000 bytes of pixels, hence a lower bound and not an equality.
    EXPECT_GE(pool.keptBytes(), qsizetype(bigWidth) * bigHeight * 4);
    // A slightly smaller image reuses the same memory; the pool is then empty again.
    QImage again = pool.image(bigWidth - 10, bigHeight - 5, QImage::Format_RGB32);
    EXPECT_EQ(again.constBits(), first);
    EXPECT_EQ(again.size(), QSize(bigWidth - 10, bigHeight - 5));
    EXPECT_EQ(again.format(), QImage::Format_RGB32);
    EXPECT_EQ(pool.keptBytes(), 0);
    // One much smaller than the buffer does not take it.
    again = QImage();
    const QImage small = pool.image(1100, 1000, QImage::Format_ARGB32);  // 4.4 MB
    // The large buffer went back to the pool just before, so its address is still taken and a
    // different address proves that a separate allocation was made.
    EXPECT_NE(small.constBits(), first);
}

TEST(ImageBufferPoolTest, SmallImagesAndInvalidRequestsAreOrdinary)
{
    ImageBufferPool pool;
    const QImage small = pool.image(100, 100, QImage::Format_ARGB32);
    EXPECT_EQ(small.size(), QSize(100, 100));
    EXPECT_TRUE(pool.image(0, 10, QImage::Format_ARGB32).isNull());
    EXPECT_TRUE(pool.image(10, 10, QImage::Format_Invalid).isNull());
    EXPECT_EQ(pool.keptBytes(), 0);
}

TEST(ImageBufferPoolTest, CopiesMatchQImageCopyAndWritesStayPrivate)
{
    ImageBufferPool pool;
    QImage source(bigWidth, bigHeight, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&source);
        // The constructor leaves the pixels uninitialized, so the whole image is painted before
        // anything reads it. The painter's scope ends the painting before the source is copied.
        painter.fillRect(source.rect(), QColor(20, 40, 60));
        painter.fillRect(QRect(100, 50, 300, 200), QColor(200, 10, 10, 128));
    }
    source.setDevicePixelRatio(2);
    const QRect part(37, 11, 1500, 900);
    // A null rectangle asks for the whole image, as in QImage::copy(). The last one reaches 5
    // pixels past the top and left edges, where QImage::copy() fills in transparent pixels.
    for (const QRect& rect : {QRect(), part, QRect(-5, -5, 100, 100)}) {
        SCOPED_TRACE(rect.isNull() ? std::string("whole") : std::to_string(rect.x()));
        const QImage expected = rect.isNull() ? source.copy() : source.copy(rect);
        QImage copied = pool.copy(source, rect);
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(copied.devicePixelRatio(), expected.devicePixelRatio());
    }
    // Drawing into a copy (and into a shallow copy of it) never changes the source or the other.
    QImage copied = pool.copy(source, part);
    // This second reference makes the painter below detach `copied`, so `shared` must keep the old
    // pixels.
    const QImage shared = copied;
    {
        QPainter painter(&copied);
        painter.fillRect(copied.rect(), Qt::green);
    }
    EXPECT_EQ(shared, source.copy(part));
    EXPECT_EQ(source.pixelColor(150, 100), source.copy().pixelColor(150, 100));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::green));
}

TEST(ImageBufferPoolTest, ImagesMayOutliveThePool)
{
    QImage survivor;
    {
        ImageBufferPool pool;
        survivor = pool.image(bigWidth, bigHeight, QImage::Format_ARGB32);
        survivor.fill(Qt::blue);
        // Declared after the pool and so destroyed before it: the pool ends with a buffer in its
        // keeping while `survivor` still uses another.
        QImage kept = pool.image(bigWidth, bigHeight, QImage::Format_ARGB32);
    }
    EXPECT_EQ(survivor.pixelColor(bigWidth - 1, bigHeight - 1), QColor(Qt::blue));
    survivor = QImage();  // unmapped now, with no pool to go back to
}
