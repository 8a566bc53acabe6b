/*
 * Checks images and raw mappings backed by 2 MiB pages. Images must behave like any other QImage
 * in row length, detaching and null results; raw mappings must be zeroed and rounded up to whole
 * pages.
 */
#include "Platform/LargePageMemory.h"

#include <gtest/gtest.h>

#include <limits>

TEST(LargePageMemoryTest, ImagesOwnTheirMemoryAndDetachLikeAnyImage)
{
    QImage image = LargePageMemory::image(1921, 300, QImage::Format_RGB32);  // 2.3 MB: in huge pages
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1921, 300));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.bytesPerLine(), 1921 * 4);
    image.fill(Qt::red);
    // Shares the pixels until setPixel() detaches the copy, so the blue pixel must not show up in
    // the original.
    QImage copy = image;
    copy.setPixel(0, 0, qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 255));
    // Rows of 24-bit formats are padded to whole words as in any QImage, small or large.
    EXPECT_EQ(LargePageMemory::image(5, 2, QImage::Format_RGB888).bytesPerLine(), 16);
    // 1001 * 3 = 3003 bytes are padded to 3004, the next multiple of 4, just as 15 became 16
    // above.
    EXPECT_EQ(LargePageMemory::image(1001, 1000, QImage::Format_RGB888).bytesPerLine(), 3004);
}

TEST(LargePageMemoryTest, InvalidRequestsGiveNullImages)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        QImage::Format format;
    };
    // The last row asks for nearly 2^64 bytes, more than a signed 64-bit size can hold, and must
    // give a null image instead of a wrapped size.
    const Case cases[] = {
        {"no width", 0, 10, QImage::Format_RGB32},
        {"negative height", 10, -1, QImage::Format_RGB32},
        {"no format", 10, 10, QImage::Format_Invalid},
        {"below a byte per pixel", 10, 10, QImage::Format_Mono},
        {"size beyond memory", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), QImage::Format_RGB32},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(LargePageMemory::image(c.width, c.height, c.format).isNull()) << c.name;
}

TEST(LargePageMemoryTest, MappedMemoryIsZeroedAndRoundedToHugePages)
{
    EXPECT_EQ(LargePageMemory::roundedSize(1), size_t(2) << 20);
    EXPECT_EQ(LargePageMemory::roundedSize(size_t(2) << 20), size_t(2) << 20);
    EXPECT_EQ(LargePageMemory::roundedSize((size_t(2) << 20) + 1), size_t(4) << 20);
    auto* memory = static_cast<unsigned char*>(LargePageMemory::map(3 << 20));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory[0], 0);
    // 3 MiB were asked for and 4 MiB mapped, so the last byte of the second page is readable too.
    EXPECT_EQ(memory[(4 << 20) - 1], 0);
    memory[12345] = 7;
    // Takes the size given to map(), not the rounded one.
    LargePageMemory::unmap(memory, 3 << 20);
    EXPECT_EQ(LargePageMemory::map(0), nullptr);
}
