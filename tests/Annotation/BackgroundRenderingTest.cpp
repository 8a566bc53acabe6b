/*
 * Checks the decorative background around a screenshot by rendering small solid images and reading
 * sizes and single pixels. The renderer makes shadows, reduced copies and aspect-filled pictures;
 * the compositor's frame() puts fill, shadow and picture into one image; the bitmap cache keeps
 * the latest blur and shadow; the backdrop tests cover the texture around the canvas. Styles are
 * given in canvas units, and the ratio of source pixels to canvas size sets the scale of the
 * result. Solid colours make the expected pixels exact.
 */
#include "Annotation/Background/AnnotationBackdrop.h"
#include "Annotation/Background/AnnotationBackgroundBitmapCache.h"
#include "Annotation/Background/AnnotationBackgroundRenderer.h"
#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Rendering/ImageCompositor.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Uses an opaque white fill, so padding pixels are easy to tell from the blue pictures and from a
// black shadow.
AnnotationBackgroundStyle solidStyle(double padding, double cornerRadius, double shadow)
{
    return {AnnotationBackgroundFills::Solid{{1, 1, 1, 1}}, padding, cornerRadius, shadow};
}

}  // namespace

TEST(AnnotationBackgroundStyleTest, EqualityComparesPicturesByIdentity)
{
    const auto picture = std::make_shared<const QImage>(solidImage(2, 2, Qt::red));
    const AnnotationBackgroundFill a = AnnotationBackgroundFills::Image{{picture, QStringLiteral("a.png")}};
    const AnnotationBackgroundFill renamed = AnnotationBackgroundFills::Image{{picture, QStringLiteral("b.png")}};
    const AnnotationBackgroundFill twin = AnnotationBackgroundFills::Image{
        {std::make_shared<const QImage>(solidImage(2, 2, Qt::red)), QStringLiteral("a.png")}};
    // Both fills share one picture object, so the differing file name does not matter. The twin
    // has the same pixels and name but is another object and counts as different, which spares a
    // comparison of all the pixels.
    EXPECT_EQ(a, renamed);
    EXPECT_NE(a, twin);
    const AnnotationBackgroundFill forward = AnnotationBackgroundFills::Gradient{{1, 0, 0, 1}, {0, 0, 1, 1}};
    const AnnotationBackgroundFill swapped = AnnotationBackgroundFills::Gradient{{0, 0, 1, 1}, {1, 0, 0, 1}};
    // The order of the two colours is the direction of the gradient, so swapping them is a real
    // change.
    EXPECT_NE(forward, swapped);
    const AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    EXPECT_EQ(style.padding, 48);
    EXPECT_EQ(style.cornerRadius, 12);
    EXPECT_EQ(style.shadow, 0.5);
}

TEST(AnnotationBackgroundRendererTest, ShadowBitmapSizesAndReach)
{
    const QImage source = solidImage(200, 100, Qt::blue);
    const auto small = AnnotationBackgroundRenderer::shadowImage(source, std::nullopt, QRectF(0, 0, 100, 50),
                                                                 solidStyle(0, 0, 0.5));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->reach, 66);
    // The source has 2 pixels per canvas unit, and the reach of 66 is added on each side: (100 +
    // 132) × 2 = 464 and (50 + 132) × 2 = 364.
    EXPECT_EQ(small->image.size(), QSize(464, 364));
    const auto large = AnnotationBackgroundRenderer::shadowImage(solidImage(1000, 600, Qt::blue), std::nullopt,
                                                                 QRectF(0, 0, 1000, 600), solidStyle(0, 0, 1));
    ASSERT_TRUE(large);
    // The longer side is limited to 1024 and the other follows in proportion. The figures fit a
    // reach of 132: 1264 × 864 scaled by 1024 / 1264 gives 1024 × 700.
    EXPECT_EQ(large->image.size(), QSize(1024, 700));
    // A strength of zero or below produces no shadow at all, not a transparent bitmap.
    for (double none : {0.0, -1.0})
        EXPECT_FALSE(AnnotationBackgroundRenderer::shadowImage(source, std::nullopt, QRectF(0, 0, 100, 50),
                                                               solidStyle(0, 0, none)));
}

TEST(AnnotationBackgroundRendererTest, ShadowFallsBelowThePicture)
{
    const auto shadow = AnnotationBackgroundRenderer::shadowImage(solidImage(100, 100, Qt::blue), std::nullopt,
                                                                  QRectF(0, 0, 100, 100), solidStyle(0, 0, 0.5));
    ASSERT_TRUE(shadow);
    const QImage& image = shadow->image;
    const int middle = image.width() / 2;
    // The same distance above and below the picture: darker below.
    const double k = image.width() / (100 + 2 * shadow->reach);
    const int above = static_cast<int>((shadow->reach - 15) * k);
    // Both rows lie 15 units outside the picture. With a reach of 66 and a k of 1 they are rows 51
    // and 181.
    const int below = static_cast<int>((shadow->reach + 100 + 15) * k);
    EXPECT_GT(qAlpha(image.pixel(middle, below)), qAlpha(image.pixel(middle, above)));
    EXPECT_EQ(qRed(image.pixel(middle, below)), 0);
    // Under the picture the shadow is densest, yet its alpha stays within 0.45 times the strength:
    // 0.45 × 0.5 × 255 is 57.4, so at most 58 with one step for rounding.
    EXPECT_LE(qAlpha(image.pixel(middle, image.height() / 2)), static_cast<int>(0.45 * 0.5 * 255) + 1);
}

TEST(AnnotationBackgroundRendererTest, DownscaleAndAspectFill)
{
    // The longer side becomes 512 and the shorter follows: 3000 × 512 / 4000 = 384.
    EXPECT_EQ(AnnotationBackgroundRenderer::downscaled(solidImage(4000, 3000, Qt::red), 512).size(), QSize(512, 384));
    const QImage small = solidImage(100, 80, Qt::red);
    const QImage copy = AnnotationBackgroundRenderer::downscaled(small, 512);
    EXPECT_EQ(copy.size(), QSize(100, 80));
    // An image already within the limit keeps its size but gets its own pixel memory. constBits()
    // is needed for this check, because bits() would detach a shared image and make the pointers
    // differ in any case.
    EXPECT_NE(copy.constBits(), small.constBits());

    // A 100 × 50 image into 200 × 200 is drawn at (-100, 0, 400, 200): the left and right quarters are cut off.
    QImage halves(100, 50, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::red);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is drawn below.
    QPainter(&halves).fillRect(50, 0, 50, 50, Qt::blue);
    QImage target = solidImage(200, 200, Qt::black);
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter painter(&target);
        painter.setClipRect(0, 0, 200, 200);
        AnnotationBackgroundRenderer::drawAspectFilled(halves, QRectF(0, 0, 200, 200), painter);
    }
    // The seam between the colours, at x = 50 in the source, lands at 50 × 4 - 100 = 100. The
    // samples at x = 90 and 110 sit close to it on either side, and rows 0 and 199 show that the
    // full height is covered.
    EXPECT_EQ(target.pixel(10, 100), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(190, 100), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(90, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(110, 199), qRgb(0, 0, 255));
}

TEST(ImageCompositorFrameTest, FrameSizePaddingAndCorners)
{
    const QImage source = solidImage(1000, 600, Qt::blue);
    const QImage framed = ImageCompositor::frame(source, solidStyle(48, 0, 0), source, std::nullopt,
                                                 QRectF(0, 0, 500, 300));
    // The scale is 1000 / 500 = 2 and the padding of 48 counts on both sides: (500 + 96) × 2 =
    // 1192 and (300 + 96) × 2 = 792. The picture therefore starts at pixel 96, and 95 is the last
    // row and column of fill.
    EXPECT_EQ(framed.size(), QSize(1192, 792));
    EXPECT_EQ(framed.pixel(95, 95), qRgb(255, 255, 255));
    EXPECT_EQ(framed.pixel(96, 96), qRgb(0, 0, 255));

    // A radius beyond half the side makes a capsule: the corner shows the fill.
    const QImage square = solidImage(100, 100, Qt::blue);
    const QImage round = ImageCompositor::frame(square, solidStyle(10, 500, 0), square, std::nullopt,
                                                QRectF(0, 0, 100, 100));
    // The radius of 500 is held to 50, half the side, which leaves a circle around (60, 60). The
    // point (12, 12) is about 68 away from that centre and shows the fill.
    EXPECT_EQ(round.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(round.pixel(60, 60), qRgb(0, 0, 255));
    // A canvas without width has no scale to work with, so the result is a null image that callers
    // have to check for.
    EXPECT_TRUE(ImageCompositor::frame(square, solidStyle(10, 0, 0), square, std::nullopt, QRectF(0, 0, 0, 100))
                    .isNull());
}

TEST(ImageCompositorFrameTest, GradientRunsFromTopLeftToBottomRightAndShadowDarkensBelow)
{
    const QImage square = solidImage(100, 100, Qt::white);
    const AnnotationBackgroundStyle style{AnnotationBackgroundFills::Gradient{{1, 0, 0, 1}, {0, 0, 1, 1}}, 100, 0, 1};
    const QImage framed = ImageCompositor::frame(square, style, square, std::nullopt, QRectF(0, 0, 100, 100));
    ASSERT_EQ(framed.size(), QSize(300, 300));
    // The corner pixels lie slightly inside the ends of the gradient, so the test asks for nearly
    // full red and blue rather than exactly 255.
    EXPECT_GT(qRed(framed.pixel(1, 1)), 250);
    EXPECT_GT(qBlue(framed.pixel(298, 298)), 250);
    // Perpendicular to the diagonal the colour is constant.
    EXPECT_EQ(framed.pixel(10, 290), framed.pixel(290, 10));
    // The shadow falls downwards: 15 pixels below the picture is darker than 15 pixels above it.
    const QImage flat = ImageCompositor::frame(square, solidStyle(100, 0, 1), square, std::nullopt,
                                               QRectF(0, 0, 100, 100));
    // The picture covers rows 100 to 199, which puts rows 215 and 85 about 15 pixels outside it.
    // On a white fill a black shadow lowers every channel, so less red means darker.
    EXPECT_LT(qRed(flat.pixel(150, 215)), qRed(flat.pixel(150, 85)));
}

TEST(ImageCompositorFrameTest, BlurFillUsesTheBlurredSource)
{
    const QImage source = solidImage(100, 100, Qt::green);
    const AnnotationBackgroundStyle blur{AnnotationBackgroundFills::Blur{5}, 20, 0, 0};
    const QImage framed = ImageCompositor::frame(source, blur, source, std::nullopt, QRectF(0, 0, 100, 100));
    // Blurring a single colour leaves it unchanged, so the padding can be compared exactly, with
    // no shadow to tint it.
    EXPECT_EQ(framed.pixel(2, 2), qRgb(0, 255, 0));
}

TEST(AnnotationBackdropTest, StripsAndEdgeBand)
{
    // Widths go up to the next multiple of 16: 100 becomes 112 and 10 becomes 16.
    EXPECT_EQ(AnnotationBackdrop::stripWidth(100), 112);
    EXPECT_EQ(AnnotationBackdrop::stripWidth(10), 16);
    // Strips start at multiples of 16. The area from y = 20 to 40 needs the one at 16, which
    // begins above it, and the one at 32.
    EXPECT_EQ(AnnotationBackdrop::stripTops(QRectF(0, 20, 50, 20)), (std::vector<double>{16, 32}));
    const QImage strip = AnnotationBackdrop::makeTextureStrip(112, 2, false);
    // Twice 112 × 16, because the second argument is the pixel scale.
    EXPECT_EQ(strip.size(), QSize(224, 32));
    EXPECT_EQ(strip.pixel(16, 16), AnnotationBackdrop::baseColor(false).rgb());
    EXPECT_NE(strip.pixel(32, 0), AnnotationBackdrop::baseColor(false).rgb());
    EXPECT_NE(AnnotationBackdrop::makeTextureStrip(112, 2, true).pixel(16, 16), strip.pixel(16, 16));

    const QRectF canvas(100, 100, 200, 100);
    EXPECT_FALSE(AnnotationBackdrop::canvasEdgeNeedsRedraw(canvas, QRectF(110, 110, 50, 50)));
    // The canvas runs from x = 100 to 300. An area wholly inside it needs no edge redraw, and
    // neither does one 50 away; this one spans 83 to 88, at least 12 outside the left edge, and
    // does, so the edge band reaches out beyond the canvas itself.
    EXPECT_TRUE(AnnotationBackdrop::canvasEdgeNeedsRedraw(canvas, QRectF(83, 150, 5, 5)));
    EXPECT_FALSE(AnnotationBackdrop::canvasEdgeNeedsRedraw(canvas, QRectF(0, 0, 50, 50)));
    // A canvas without width has no edge to redraw.
    EXPECT_FALSE(AnnotationBackdrop::canvasEdgeNeedsRedraw(QRectF(0, 0, 0, 10), QRectF(0, 0, 50, 50)));
}

TEST(AnnotationBackgroundBitmapCacheTest, ReusesTheLastResultForTheSameImageObject)
{
    AnnotationBackgroundBitmapCache cache;
    const QImage source = solidImage(300, 200, Qt::green);
    const AnnotationBackgroundStyle blur{AnnotationBackgroundFills::Blur{0.3}, 20, 4, 0.5};
    const QImage first = cache.blurredBackdrop(source, std::nullopt, QRectF(0, 0, 300, 200), blur);
    AnnotationBackgroundStyle rounder = blur;
    rounder.cornerRadius = 30;
    // The corner radius plays no part in the blur, so changing it must not cause the blur to be
    // computed again. QImage's cacheKey() stays the same for copies that share their pixels, so
    // equal keys mean the stored result was returned.
    EXPECT_EQ(cache.blurredBackdrop(source, std::nullopt, QRectF(0, 0, 300, 200), rounder).cacheKey(), first.cacheKey());
    const QImage twin = source.copy();
    // The copy has equal pixels but is a different image with its own key, so the blur is made
    // anew. Sources are told apart by identity, not content.
    EXPECT_NE(cache.blurredBackdrop(twin, std::nullopt, QRectF(0, 0, 300, 200), blur).cacheKey(), first.cacheKey());

    const auto shadow = cache.cachedShadow(source, std::nullopt, QRectF(0, 0, 300, 200), blur);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(cache.cachedShadow(source, std::nullopt, QRectF(0, 0, 300, 200), blur)->image.cacheKey(),
              shadow->image.cacheKey());
    AnnotationBackgroundStyle none = blur;
    none.shadow = 0;
    // A style without shadow gives nothing but does not throw the stored bitmap away: the next
    // request with the earlier style gets the same one back.
    EXPECT_FALSE(cache.cachedShadow(source, std::nullopt, QRectF(0, 0, 300, 200), none));
    EXPECT_EQ(cache.cachedShadow(source, std::nullopt, QRectF(0, 0, 300, 200), blur)->image.cacheKey(),
              shadow->image.cacheKey());
}
