#include "Platform/Wayland/PipeWireFrameLayout.h"

#include <spa/param/video/raw.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PipeWireFrameLayoutTest, TakesTheFourThirtyTwoBitFormatsAndNoOther)
{
    using Order = PipeWireFrameLayout::Order;
    const std::vector<std::pair<std::uint32_t, std::optional<Order>>> cases {
        {SPA_VIDEO_FORMAT_BGRx, Order::bgrx}, {SPA_VIDEO_FORMAT_BGRA, Order::bgrx},
        {SPA_VIDEO_FORMAT_RGBx, Order::rgbx}, {SPA_VIDEO_FORMAT_RGBA, Order::rgbx},
        // Same size, other byte orders: taking them for one of the above would swap or shift channels.
        {SPA_VIDEO_FORMAT_xRGB, std::nullopt}, {SPA_VIDEO_FORMAT_ARGB, std::nullopt},
        {SPA_VIDEO_FORMAT_xBGR, std::nullopt}, {SPA_VIDEO_FORMAT_RGB, std::nullopt},
        {SPA_VIDEO_FORMAT_YUY2, std::nullopt}, {SPA_VIDEO_FORMAT_UNKNOWN, std::nullopt},
    };
    for (const auto& [format, order] : cases)
        EXPECT_EQ(PipeWireFrameLayout::orderOfSpaFormat(format), order) << format;
}

// A 3 x 2 buffer with 4 padding bytes after each row; pixel (x, y) is red 10x+y, green 100, blue 200, and its
// fourth byte 0 (padding or a transparent alpha).
std::vector<uchar> paddedBuffer(PipeWireFrameLayout::Order order)
{
    std::vector<uchar> bytes(2 * 16, 0xee);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uchar* pixel = bytes.data() + y * 16 + x * 4;
            const uchar red = uchar(10 * x + y);
            pixel[0] = order == PipeWireFrameLayout::Order::bgrx ? 200 : red;
            pixel[1] = 100;
            pixel[2] = order == PipeWireFrameLayout::Order::bgrx ? red : 200;
            pixel[3] = 0;
        }
    }
    return bytes;
}

TEST(PipeWireFrameLayoutTest, CopiesOpaqueRgb32AcrossTheStrideAndWithinTheCrop)
{
    struct Case {
        PipeWireFrameLayout::Order order;
        QRect crop;   // of the buffer
        QRect rect;   // asked, in picture pixels
        QPoint first; // the buffer pixel that lands at (0, 0)
    };
    const Case cases[] = {
        {PipeWireFrameLayout::Order::bgrx, {}, {0, 0, 3, 2}, {0, 0}},
        {PipeWireFrameLayout::Order::rgbx, {}, {1, 1, 2, 1}, {1, 1}},
        {PipeWireFrameLayout::Order::bgrx, {1, 0, 2, 2}, {0, 1, 2, 1}, {1, 1}},
        {PipeWireFrameLayout::Order::rgbx, {1, 1, 2, 1}, {1, 0, 1, 1}, {2, 1}},
        // A crop reaching past the buffer is not trusted: the whole buffer is the picture.
        {PipeWireFrameLayout::Order::bgrx, {2, 0, 5, 5}, {0, 0, 1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<uchar> bytes = paddedBuffer(c.order);
        const PipeWireFrameLayout layout {c.order, QSize(3, 2), 16, c.crop};
        ASSERT_TRUE(layout.fitsIn(bytes.size()));
        QImage target;
        layout.copy(bytes.data(), c.rect, target);
        ASSERT_EQ(target.format(), QImage::Format_RGB32);
        ASSERT_EQ(target.size(), c.rect.size());
        for (int y = 0; y < c.rect.height(); ++y) {
            for (int x = 0; x < c.rect.width(); ++x) {
                const int red = 10 * (c.first.x() + x) + c.first.y() + y;
                EXPECT_EQ(target.pixel(x, y), qRgba(red, 100, 200, 255))
                    << int(c.order) << " crop " << c.crop.x() << "," << c.crop.y() << " at " << x << "," << y;
            }
        }
    }
}

TEST(PipeWireFrameLayoutTest, ABufferTooShortForItsRowsIsRefused)
{
    const PipeWireFrameLayout layout {PipeWireFrameLayout::Order::bgrx, QSize(3, 2), 16, {}};
    // The last row needs no padding after it.
    EXPECT_TRUE(layout.fitsIn(16 + 12));
    EXPECT_FALSE(layout.fitsIn(16 + 11));
    // A stride shorter than a row is no layout at all.
    EXPECT_FALSE((PipeWireFrameLayout {PipeWireFrameLayout::Order::bgrx, QSize(3, 2), 8, {}}.fitsIn(1000)));
    EXPECT_FALSE((PipeWireFrameLayout {PipeWireFrameLayout::Order::bgrx, QSize(), 16, {}}.fitsIn(1000)));
}

}  // namespace
