/*
 * Tests the redaction code from the single filters up to the cached regions a drawing context
 * hands out. Most expected values are worked out by hand from block grids, averages and scales.
 * The rest compare a clipped or regional result with the same cut from the whole image, so a
 * region must look as if everything had been rendered. Helpers supply a source whose pixels all
 * differ and find where colours change along a row.
 */
#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Redaction/AnnotationMosaicRenderer.h"
#include "Annotation/Redaction/AnnotationPixelator.h"
#include "Annotation/Rendering/AnnotationRenderContext.h"
#include "Annotation/Redaction/GaussianBlurFilter.h"
#include "Annotation/Redaction/PixelateFilter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Every pixel different, so any averaging shows.
QImage gradientImage(int width, int height)
{
    // Red steps by 7 and green by 5. Both are odd, so red repeats only after 256 columns and green
    // after 256 rows; larger images would lose the guarantee that pixels differ.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// The columns where the colour changes along row y.
std::vector<int> columnEdges(const QImage& image, int y)
{
    // An edge x means that column x differs from column x - 1, so column 0 is not reported. Two
    // neighbouring blocks with equal averages would hide the line between them.
    std::vector<int> edges;
    for (int x = 1; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(x - 1, y))
            edges.push_back(x);
    return edges;
}

}  // namespace

TEST(AnnotationMosaicEffectTest, RawValuesAreCaseSensitiveAndTitlesFollowTheMenu)
{
    EXPECT_EQ(AnnotationMosaicEffects::fromRawValue(QStringLiteral("secureBlur")), AnnotationMosaicEffect::secureBlur);
    // The lookup does not fold case: a capital P gives no effect at all rather than a default one.
    EXPECT_EQ(AnnotationMosaicEffects::fromRawValue(QStringLiteral("Pixelate")), std::nullopt);
    EXPECT_EQ(AnnotationMosaicEffects::title(AnnotationMosaicEffect::smoothBlur), QStringLiteral("Blur (smooth)"));
    EXPECT_EQ(AnnotationMosaicEffects::title(AnnotationMosaicEffect::blackOut), QStringLiteral("Black Out"));
}

TEST(PixelateFilterTest, BlocksHaveTheGivenSizeOnAGridAnchoredAtTheImageCentre)
{
    // 100 wide: the centre line is x 50, so with blocks of 12 the lines are at 2, 14, 26, 38, 50, 62, 74, 86, 98.
    const QImage result = PixelateFilter::pixelated(gradientImage(100, 60), 12);
    ASSERT_EQ(result.size(), QSize(100, 60));
    // Row 31 lies inside the block of rows 30 to 41, so only column lines show. The first edge at
    // 2 means the cut-off block at the left holds just columns 0 and 1.
    EXPECT_EQ(columnEdges(result, 31), (std::vector<int>{2, 14, 26, 38, 50, 62, 74, 86, 98}));
    // Rows the same way: centre line y 30, lines at 6, 18, 30, 42, 54.
    std::vector<int> rowEdges;
    // Column 40 lies inside the block of columns 38 to 49, so only row lines are met on the way
    // down.
    for (int y = 1; y < 60; ++y)
        if (result.pixel(40, y) != result.pixel(40, y - 1))
            rowEdges.push_back(y);
    EXPECT_EQ(rowEdges, (std::vector<int>{6, 18, 30, 42, 54}));
}

TEST(PixelateFilterTest, ABlockIsTheAverageOfItsPixelsInsideTheImage)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(200, 100, 40));  // grid lines at 2: the block x 0..1, y 0..1 holds 4 pixels
    const QImage result = PixelateFilter::pixelated(image, 2);
    // One coloured pixel and three black ones: 200 / 4 = 50, 100 / 4 = 25, 40 / 4 = 10, with no
    // rounding involved.
    EXPECT_EQ(result.pixel(1, 1), qRgb(50, 25, 10));
    EXPECT_EQ(result.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 255);  // edge blocks never turn transparent
}

TEST(PixelateFilterTest, AClipGivesTheSamePixelsAsTheWholeImage)
{
    const QImage source = gradientImage(97, 61);
    const QImage whole = PixelateFilter::pixelated(source, 10);
    // The clip starts and ends in the middle of blocks. Those blocks must still average pixels
    // outside the clip, and the grid must stay anchored to the whole image, or the border pixels
    // would differ.
    const QRect clip(13, 7, 40, 33);
    EXPECT_EQ(PixelateFilter::pixelated(source, 10, clip), whole.copy(clip));
}

TEST(GaussianBlurFilterTest, BoxWidthsApproximateTheDeviation)
{
    for (double sigma : {1.0, 4.2, 12.0, 44.0}) {
        const auto widths = GaussianBlurFilter::boxWidths(sigma);
        double variance = 0;
        for (int w : widths) {
            EXPECT_EQ(w % 2, 1);
            // A box of odd width w has the variance (w * w - 1) / 12, so a width of 5 adds 2.
            // Variances of successive passes add up, and the root of the sum is the deviation they
            // reach together. Odd widths keep each box centred on a pixel, so the picture does not
            // shift.
            variance += (w * w - 1) / 12.0;
        }
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.6) << sigma;
    }
}

TEST(GaussianBlurFilterTest, ClampedEdgesDoNotDarkenAndTransparentEdgesFade)
{
    QImage white(40, 30, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    const QImage clamped = GaussianBlurFilter::blurred(white, 12, GaussianBlurFilter::EdgeMode::clamp);
    ASSERT_EQ(clamped.size(), white.size());
    // With clamping, the blur sees only white even where it reaches past the border, so the result
    // must match exactly, without rounding loss.
    EXPECT_EQ(clamped, white);
    const QImage faded = GaussianBlurFilter::blurred(white, 3, GaussianBlurFilter::EdgeMode::transparent);
    // At a corner only about a quarter of the blur's weight falls on the image, so alpha ends near
    // 64. The pixel checked next is at least 14 pixels from each edge, over four deviations of 3,
    // and stays opaque.
    EXPECT_LT(qAlpha(faded.pixel(0, 0)), 128);
    EXPECT_EQ(qAlpha(faded.pixel(20, 15)), 255);
}

TEST(GaussianBlurFilterTest, SpreadsAPointSymmetricallyAndKeepsItsMass)
{
    QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(30, 30, qRgba(255, 255, 255, 255));
    QImage big(61, 61, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    // An 11 by 11 opaque block centred on (30, 30), with 25 clear pixels on each side. That is
    // over eight deviations, so practically no alpha is lost over the border.
    for (int y = 25; y <= 35; ++y)
        for (int x = 25; x <= 35; ++x)
            big.setPixel(x, y, qRgba(255, 255, 255, 255));
    const QImage result = GaussianBlurFilter::blurred(big, 3, GaussianBlurFilter::EdgeMode::transparent);
    // Columns 20 and 40 are both 10 away from the centre, as are rows 20 and 40. A blur shifted by
    // one pixel would make these pairs differ.
    EXPECT_EQ(result.pixel(20, 30), result.pixel(40, 30));
    EXPECT_EQ(result.pixel(30, 20), result.pixel(30, 40));
    long total = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 61; ++x)
            total += qAlpha(result.pixel(x, y));
    // The block holds 121 pixels of alpha 255, together 30855. Two percent, about 617, is left for
    // rounding in the single pixels.
    EXPECT_NEAR(total, 121 * 255, 121 * 255 * 0.02);
}

TEST(GaussianBlurFilterTest, AClipGivesTheSamePixelsAsTheWholeImage)
{
    const QImage source = gradientImage(90, 70);
    const QImage whole = GaussianBlurFilter::blurred(source, 5, GaussianBlurFilter::EdgeMode::clamp);
    // The clips touch the top left corner, no edge, and the bottom right corner. Clamping has to
    // happen at the image's edges and not at the clip's, or the middle clip would differ.
    for (const QRect clip : {QRect(0, 0, 30, 20), QRect(30, 20, 31, 29), QRect(60, 50, 30, 20)})
        EXPECT_EQ(GaussianBlurFilter::blurred(source, 5, GaussianBlurFilter::EdgeMode::clamp, clip), whole.copy(clip));
}

TEST(AnnotationPixelatorTest, ATinyImageBecomesOneBlock)
{
    QImage image(3, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    image.setPixel(2, 2, qRgb(0, 0, 255));
    // The block size of 10 exceeds the image. A grid line through the centre, as PixelateFilter
    // has, would cut these 3 by 3 pixels into four blocks; here all must share one colour.
    const QImage result = AnnotationPixelator::pixelatedImage(image, 10);
    ASSERT_EQ(result.size(), QSize(3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(result.pixel(x, y), result.pixel(0, 0));
}

TEST(AnnotationMosaicRendererTest, RendersExactlyTheRegionCountedFromTheTop)
{
    const QImage source = gradientImage(80, 50);
    const QImage region = AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::pixelate, 6,
                                                                  QRectF(5, 20, 30, 20));
    // The region is in source pixels. Its blocks must come from the grid of the whole image, so
    // the effect runs first and the cut follows.
    EXPECT_EQ(region, PixelateFilter::pixelated(source, 6).copy(QRect(5, 20, 30, 20)));
    // The image's top rows are region y 0, not its bottom ones.
    const QImage topRows = AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::smoothBlur, 4,
                                                                   QRectF(0, 0, 80, 10));
    EXPECT_EQ(topRows, AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::smoothBlur, 4, std::nullopt)
                           .copy(QRect(0, 0, 80, 10)));
    // A null image is the answer both for blackOut and for a region beside the image, here x 100
    // at a width of 80. Callers have to check for it.
    EXPECT_TRUE(AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::blackOut, 6, std::nullopt)
                    .isNull());
    EXPECT_TRUE(AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::smoothBlur, 6,
                                                        QRectF(100, 0, 10, 10))
                    .isNull());
    const QImage secure = AnnotationMosaicRenderer::renderedImage(source, AnnotationMosaicEffect::secureBlur, 12,
                                                                  QRectF(0, 0, 80, 50));
    EXPECT_EQ(secure.size(), QSize(80, 50));
}

TEST(AnnotationRenderContextTest, RadiusInSourcePixelsFollowsTheScaleAndMinimums)
{
    // 200 pixels over 100 canvas units is a scale of 2, so a radius of 10 becomes 20. A radius of
    // 0 is raised to a minimum that depends on the effect.
    AnnotationRenderContext retina(gradientImage(200, 100), QRectF(0, 0, 100, 50));
    EXPECT_EQ(retina.radiusInSourcePixels(AnnotationMosaicEffect::pixelate, 10), 20);
    EXPECT_EQ(retina.radiusInSourcePixels(AnnotationMosaicEffect::pixelate, 0), 2);
    EXPECT_EQ(retina.radiusInSourcePixels(AnnotationMosaicEffect::secureBlur, 0), 2);
    EXPECT_EQ(retina.radiusInSourcePixels(AnnotationMosaicEffect::smoothBlur, 0), 1);
    // 50 pixels over 100 units is a scale of 0.5, yet 10 stays 10 and does not become 5: a scale
    // below 1 does not shrink the radius.
    AnnotationRenderContext shrunk(gradientImage(50, 25), QRectF(0, 0, 100, 50));
    EXPECT_EQ(shrunk.radiusInSourcePixels(AnnotationMosaicEffect::pixelate, 10), 10);
}

TEST(AnnotationRenderContextTest, RegionIsSnappedClippedToTheImageAndCached)
{
    AnnotationRenderContext context(gradientImage(200, 100), QRectF(0, 0, 100, 50));
    // Overhangs the right edge: only the part over the image is rendered and drawn.
    const auto overhang = context.mosaicRegionImage(AnnotationMosaicEffect::pixelate, 10, QRectF(90.2, 10, 30, 10));
    ASSERT_TRUE(overhang);
    // In pixels the region runs from 180.4 to 240.4. It snaps outwards to 180 and is cut at 200,
    // leaving 20 columns, which are 10 canvas units from x 90.
    EXPECT_EQ(overhang->image.size(), QSize(20, 20));
    EXPECT_EQ(overhang->drawRect, QRectF(90, 10, 10, 10));
    EXPECT_FALSE(context.mosaicRegionImage(AnnotationMosaicEffect::blackOut, 10, QRectF(10, 10, 10, 10)));
    EXPECT_FALSE(context.mosaicRegionImage(AnnotationMosaicEffect::pixelate, 10, QRectF(150, 10, 10, 10)));

    // A move that keeps the snapped region reuses the cached image.
    const auto first = context.mosaicRegionImage(AnnotationMosaicEffect::smoothBlur, 4, QRectF(10, 10, 20, 20));
    // 10.1 to 29.9 is 20.2 to 59.8 in pixels and snaps to 20 and 60, the same as the region
    // before.
    const auto again = context.mosaicRegionImage(AnnotationMosaicEffect::smoothBlur, 4, QRectF(10.1, 10.1, 19.8, 19.8));
    ASSERT_TRUE(first && again);
    // Equal cache keys mean shared pixel data, so this proves reuse where comparing pixels could
    // not.
    EXPECT_EQ(first->image.cacheKey(), again->image.cacheKey());
    // One entry for the overhanging region and one for the blur. The two requests without a result
    // left nothing behind.
    EXPECT_EQ(context.cachedRegionCount(), 2);
}

TEST(AnnotationRenderContextTest, TheSixtyFifthRegionEmptiesTheCache)
{
    AnnotationRenderContext context(gradientImage(100, 100), QRectF(0, 0, 100, 100));
    for (int i = 0; i < 64; ++i)
        context.mosaicRegionImage(AnnotationMosaicEffect::pixelate, 2, QRectF(i, 0, 10, 10));
    EXPECT_EQ(context.cachedRegionCount(), 64);
    // A region not seen before arrives at a full cache: all 64 entries go, then the new one is
    // stored, which leaves 1.
    context.mosaicRegionImage(AnnotationMosaicEffect::pixelate, 2, QRectF(0, 50, 10, 10));
    EXPECT_EQ(context.cachedRegionCount(), 1);
}
