/*
 * Checks that a region given in screen points cuts the matching pixels out of that screen's frozen
 * image, and that a screen without a frozen image yields a null image.
 */
#include "Capture/FrozenScreens.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1440 x 900 points at scale 2, frozen as a 2880 x 1800 image whose pixels name their position.
struct Frozen
{
    Screen screen;
    FrozenScreens frozen;

    Frozen()
    {
        screen.name = QStringLiteral("A");
        screen.displayID = 7;
        screen.frame = QRectF(0, 0, 1440, 900);
        screen.backingScaleFactor = 2;
        QImage image(2880, 1800, QImage::Format_RGB32);
        // Every pixel gets its own colour, so a crop that is off by one does not compare equal.
        // Red and green hold the position modulo 256, blue the 256-pixel blocks: (300, 600)
        // becomes 44, 88 and 1 * 16 + 2 = 18. Blue reaches at most 11 * 16 + 7 = 183 and fits its
        // channel.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        }
        frozen.frames.push_back({7, screen.frame, image, 2});
    }
};

}  // namespace

TEST(FrozenScreensCrop, CutsTheRegionsPixelsOutOfItsScreensImage)
{
    const Frozen f;
    const QImage& source = f.frozen.frames.front().image;
    struct Case
    {
        const char* name;
        QRectF region;
        QRect expectedPixels;  // empty: no image
    };
    // Points are doubled to pixels. The top at 869.75 gives 1739.5 and starts at row 1739, with
    // the height staying at 40. The clipped region keeps 1400 to 1440 across and 0 to 20 down,
    // hence 80 x 40 pixels.
    const Case cases[] = {
        {"inside", QRectF(10, 840, 100, 50), QRect(20, 1680, 200, 100)},
        {"half points widen outward", QRectF(10.5, 869.75, 20, 20), QRect(21, 1739, 40, 40)},
        {"sticking out is clipped", QRectF(1400, -30, 100, 50), QRect(2800, 0, 80, 40)},
        {"wholly outside", QRectF(1500, 750, 100, 50), QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage cropped = f.frozen.crop(f.screen, c.region);
        if (c.expectedPixels.isEmpty()) {
            EXPECT_TRUE(cropped.isNull());
            continue;
        }
        ASSERT_EQ(cropped.size(), c.expectedPixels.size());
        EXPECT_EQ(cropped, source.copy(c.expectedPixels));
    }
}

TEST(FrozenScreensCrop, AScreenThatWasNotFrozenGivesNoImage)
{
    const Frozen f;
    Screen other = f.screen;
    other.displayID = 8;
    EXPECT_TRUE(f.frozen.crop(other, QRectF(10, 10, 100, 50)).isNull());
    // A screen without an identifier must not match a frozen one either.
    other.displayID.reset();
    EXPECT_TRUE(f.frozen.crop(other, QRectF(10, 10, 100, 50)).isNull());
}
