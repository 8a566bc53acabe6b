/*
 * Draws shapes over small images and checks single pixels against positions worked out from the
 * geometry. Most tests go through render(), which composites a shape list over a source at one
 * canvas unit per pixel, with y counted downwards; a few set up their own scale or painter.
 * Helpers build sources and measure where ink lies. Redaction shapes differ from the others in
 * that they read the source image and not what has been drawn before them.
 */
#include "Annotation/Rendering/AnnotationPainting.h"
#include "Annotation/Rendering/AnnotationRenderContext.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Rendering/ImageCompositor.h"
#include "Annotation/Shapes/LineAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Components run from 0 to 1, and a colour given without alpha is opaque, so solid strokes can be
// compared with exact pixel values.
const AnnotationColor kRed(1, 0, 0);
const AnnotationColor kBlue(0, 0, 1);

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage gradient(int width, int height)
{
    // Neighbours in a row differ in red by 7, modulo 256, so averaging or blurring changes what
    // the tests read.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// Draws the shapes over the source with one canvas unit per pixel.
QImage render(const QImage& source, const AnnotationList& shapes)
{
    return ImageCompositor::composite(source, shapes, QRectF(0, 0, source.width(), source.height()));
}

bool isInk(QRgb pixel)
{
    // Anything but opaque white counts, including the faint pixels of smoothed edges. The
    // measuring helpers therefore need a white, opaque background.
    return pixel != qRgb(255, 255, 255);
}

// The first and last rows that hold any non-white pixel.
std::pair<int, int> inkRows(const QImage& image)
{
    // Both stay -1 when nothing was drawn, which is how the test of degenerate arrows recognises
    // an empty picture.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

int inkInRow(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image.pixel(x, y));
    return count;
}

}  // namespace

TEST(ShapeDrawingTest, OutlinedBoxStrokeIsCentredOnTheEdges)
{
    // The rect (10, 30, 40, 20) covers image rows 30...49 of an image 60 high.
    const QImage out = render(filled(80, 60, Qt::white),
                              {std::make_shared<RectangleAnnotation>(QRectF(10, 30, 40, 20), kRed, 4, false)});
    // A stroke 4 wide centred on x 10 covers 8 up to 12, which is pixels 8 to 11. Pixels 7 and 12
    // must be pure white, so the edge may not smear.
    for (int x : {8, 9, 10, 11})
        EXPECT_EQ(out.pixel(x, 40), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(out.pixel(7, 40), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(12, 40), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(30, 40), qRgb(255, 255, 255));  // hollow
    EXPECT_EQ(out.pixel(8, 28), qRgb(255, 0, 0));  // mitred corner, no rounding
    EXPECT_EQ(out.pixel(30, 28), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(30, 27), qRgb(255, 255, 255));

    // The negative width describes the box from x 10 to 50 dragged from its right side. White at x
    // 9 shows that a filled box ends at its rect and gets no stroke around it.
    const QImage solid = render(filled(80, 60, Qt::white),
                                {std::make_shared<RectangleAnnotation>(QRectF(50, 30, -40, 20), kBlue, 4, true)});
    EXPECT_EQ(solid.pixel(30, 40), qRgb(0, 0, 255));
    EXPECT_EQ(solid.pixel(9, 40), qRgb(255, 255, 255));
}

TEST(ShapeDrawingTest, HighlighterBlendsAtFixedAlpha)
{
    // Blue falls from 255 to 166, which is an opacity of 0.35 (255 * 0.65 = 165.75). Both alphas
    // must give this value, so the colour's own alpha plays no part.
    for (double alpha : {1.0, 0.5}) {
        const QImage out = render(filled(20, 20, Qt::white),
                                  {std::make_shared<HighlighterAnnotation>(QRectF(0, 0, 20, 20),
                                                                           AnnotationColor(1, 1, 0, alpha))});
        EXPECT_EQ(out.pixel(10, 10), qRgb(255, 255, 166)) << alpha;
    }
}

TEST(ShapeDrawingTest, ArrowHasAFilledHeadAtItsTipAndDegenerateArrowsDrawNothing)
{
    // Image 100 × 60; y 30.5 is the middle of row 30.
    const QImage out = render(filled(100, 60, Qt::white),
                              {std::make_shared<ArrowAnnotation>(QPointF(10, 30.5), QPointF(90, 30.5), kRed, 3)});
    // The tip is at x 90, so column 88 is already in the head's narrow end.
    EXPECT_EQ(out.pixel(88, 30), qRgb(255, 0, 0));
    // At x 75 the head is about 17 wide; the 3-wide shaft is not.
    EXPECT_EQ(out.pixel(75, 23), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(75, 37), qRgb(255, 0, 0));
    // The 3-wide shaft covers rows 29 to 31 here, so row 25 would be coloured only if the head
    // reached back this far.
    EXPECT_EQ(out.pixel(40, 25), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(95, 30), qRgb(255, 255, 255));  // nothing beyond the tip

    // Both shapes are 0.0005 long. Without a minimum length, a round cap or a head would still
    // leave a blot about 10 wide.
    const QImage none = render(filled(40, 40, Qt::white),
                               {std::make_shared<ArrowAnnotation>(QPointF(20, 20), QPointF(20.0005, 20), kRed, 10),
                                std::make_shared<LineAnnotation>(QPointF(20, 20), QPointF(20, 19.9995), kRed, 10)});
    EXPECT_EQ(inkRows(none).first, -1);
}

TEST(ShapeDrawingTest, AVerticalArrowHasItsHeadAtItsTip)
{
    // Image 60 × 100; the head is 20 long, so 14 rows before the tip it is about 16 wide.
    struct Case
    {
        const char* name;
        QPointF from, to;
        int headRow, tailRow;
    };
    // Swapping the ends must swap the rows: the head is measured 14 rows before the tip, at 90 -
    // 14 = 76 going down and 10 + 14 = 24 going up.
    const Case cases[] = {
        {"downwards", {30.5, 10}, {30.5, 90}, 76, 24},
        {"upwards", {30.5, 90}, {30.5, 10}, 24, 76},
    };
    for (const Case& c : cases) {
        const QImage out = render(filled(60, 100, Qt::white), {std::make_shared<ArrowAnnotation>(c.from, c.to, kRed, 3)});
        // Columns 24 and 36 are 6 away from the axis at 30.5. A head 16 wide covers them, the
        // 3-wide shaft does not, so they tell head from tail.
        EXPECT_EQ(out.pixel(24, c.headRow), qRgb(255, 0, 0)) << c.name;
        EXPECT_EQ(out.pixel(36, c.headRow), qRgb(255, 0, 0)) << c.name;
        EXPECT_EQ(out.pixel(24, c.tailRow), qRgb(255, 255, 255)) << c.name;
        EXPECT_EQ(out.pixel(30, c.tailRow), qRgb(255, 0, 0)) << c.name;  // the shaft
    }
}

TEST(ShapeDrawingTest, LineCircleAndFreehandReachTheirPoints)
{
    // The three shapes lie apart from each other, so each pixel read below can only be coloured by
    // one of them.
    const QImage out = render(filled(100, 100, Qt::white),
                              {std::make_shared<LineAnnotation>(QPointF(10, 10), QPointF(90, 10), kRed, 4),
                               std::make_shared<CircleAnnotation>(QRectF(10, 50, 40, 40), kBlue, 4, false),
                               std::make_shared<FreehandAnnotation>(QList<QPointF>{{60, 80}, {80, 80}, {80, 60}},
                                                                    kRed, 4)});
    EXPECT_EQ(out.pixel(50, 10), qRgb(255, 0, 0));
    // The line starts at x 10 and is 4 wide, so its cap reaches back to x 8.
    EXPECT_EQ(out.pixel(9, 10), qRgb(255, 0, 0));  // the round cap reaches past the end point
    EXPECT_EQ(out.pixel(30, 51), qRgb(0, 0, 255));  // the ellipse's top edge (y 50 is row 50)
    EXPECT_EQ(out.pixel(30, 70), qRgb(255, 255, 255));  // hollow centre
    // The polyline turns at (80, 80). One pixel is read halfway along each leg, so a missing
    // segment would show.
    EXPECT_EQ(out.pixel(70, 80), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(80, 70), qRgb(255, 0, 0));
}

TEST(ShapeDrawingTest, TextIsUprightAndStartsAtTheTopOfItsBox)
{
    // The box height depends on the font and is known only once the annotation exists, so the text
    // is made at a provisional position and then moved.
    auto text = std::make_shared<TextAnnotation>(QStringLiteral("T"), QPointF(10, 0), 40, AnnotationColor(0, 0, 0),
                                                 std::nullopt);
    const QSizeF box = text->boxSize();
    text->setPosition(QPointF(10, 10 + box.height()));  // it stands on this corner; its top is 10 rows down
    const QImage out = render(filled(80, 100, Qt::white), {text});
    const auto [top, bottom] = inkRows(out);
    // Without ink both rows are -1, and the row count below would read outside the image. The test
    // has to stop here in that case.
    ASSERT_GE(top, 0);
    EXPECT_GE(top, 10);
    EXPECT_LT(top, 10 + box.height() / 2);
    // A "T" is widest at the top: upside down it would be widest at the bottom.
    EXPECT_GT(inkInRow(out, top + 1), 2 * inkInRow(out, bottom - 1));
}

TEST(ShapeDrawingTest, NumberMarkerIsADiscWithAWhiteNumber)
{
    const QImage out = render(filled(60, 60, Qt::white),
                              {std::make_shared<NumberAnnotation>(7, QPointF(30, 30), kBlue, 36, true)});
    // A size of 36 around (30, 30) gives a radius of 18, so the disc spans 12 to 48. Pixel (13,
    // 13) is about 23 from the centre and stays white.
    EXPECT_EQ(out.pixel(15, 30), qRgb(0, 0, 255));  // inside the disc, left of the digit
    EXPECT_EQ(out.pixel(13, 13), qRgb(255, 255, 255));  // the square's corner lies outside the circle
    int white = 0;
    // This window lies wholly within the disc, its corners being about 10 from the centre. White
    // found here must come from the digit and cannot be background.
    for (int y = 22; y < 38; ++y)
        for (int x = 24; x < 36; ++x)
            white += out.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10);  // the digit

    const QImage outline = render(filled(60, 60, Qt::white),
                                  {std::make_shared<NumberAnnotation>(12, QPointF(30, 30), kBlue, 36, false)});
    EXPECT_EQ(outline.pixel(13, 30), qRgb(0, 0, 255));  // the ring
    // The ring begins at x 12 and has ended by x 16; inside it the background shows through.
    EXPECT_EQ(outline.pixel(16, 30), qRgb(255, 255, 255));
}

TEST(ShapeDrawingTest, PixelateBlocksFollowTheRadiusOnAGridAnchoredAtTheCentre)
{
    const QImage source = gradient(120, 80);
    // At one unit per pixel the radius of 12 is the block size. The centre line is x 60, so the
    // lines run 60 - 48 = 12 up to 108, and the line at 0 coincides with the border.
    const QImage out = render(source, {std::make_shared<PixelateAnnotation>(QRectF(0, 0, 120, 80),
                                                                            AnnotationMosaicEffect::pixelate, 12)});
    std::vector<int> edges;
    for (int x = 1; x < 120; ++x)
        if (out.pixel(x, 41) != out.pixel(x - 1, 41))
            edges.push_back(x);
    EXPECT_EQ(edges, (std::vector<int>{12, 24, 36, 48, 60, 72, 84, 96, 108}));
}

TEST(ShapeDrawingTest, SmoothBlurKeepsUniformEdgesAndReplacesTranslucentPixels)
{
    const QImage blue = filled(50, 40, Qt::blue);
    // The box overhangs the image by 10 on each side. Exact equality means that no transparency
    // from outside is mixed in and no rounding shifts the colour.
    const QImage out = render(blue, {std::make_shared<PixelateAnnotation>(QRectF(-10, -10, 70, 60),
                                                                          AnnotationMosaicEffect::smoothBlur, 12)});
    EXPECT_EQ(out, blue);

    // A half-transparent source: the redacted pixels replace the originals rather than blending over them.
    const QImage clear = filled(20, 20, QColor(255, 0, 0, 128));
    const QImage redacted = render(clear, {std::make_shared<PixelateAnnotation>(QRectF(0, 0, 20, 20),
                                                                                AnnotationMosaicEffect::pixelate, 4)});
    // Blending alpha 128 over alpha 128 would give about 192. Only replacing the pixels keeps 128.
    EXPECT_EQ(qAlpha(redacted.pixel(10, 10)), qAlpha(clear.pixel(10, 10)));
}

TEST(ShapeDrawingTest, RedactionOverhangingTheImageChangesOnlyThePartOverIt)
{
    const QImage source = gradient(60, 40);
    const QImage out = render(source, {std::make_shared<PixelateAnnotation>(QRectF(-20, 0, 50, 40),
                                                                            AnnotationMosaicEffect::blackOut, 12)});
    // The box runs from x -20 to 30, so columns 0 to 29 are black and column 30 is the first one
    // untouched.
    EXPECT_EQ(out.pixel(0, 20), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(29, 20), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(30, 20), source.pixel(30, 20));

    // Over the image this box covers columns 40 to 59 and rows 0 to 29. Column 39 and row 35 lie
    // just outside and must keep their source pixels, even though the blur reads beyond the box.
    const QImage blurred = render(source, {std::make_shared<PixelateAnnotation>(QRectF(40, -70, 100, 100),
                                                                                AnnotationMosaicEffect::secureBlur, 6)});
    EXPECT_EQ(blurred.size(), source.size());
    EXPECT_EQ(blurred.pixel(39, 20), source.pixel(39, 20));
    EXPECT_EQ(blurred.pixel(50, 35), source.pixel(50, 35));  // below the box, which ends at row 30
    EXPECT_NE(blurred.pixel(50, 20), source.pixel(50, 20));
}

TEST(ShapeDrawingTest, AFailedRedactionIsBlackInExportsAndTranslucentOnScreen)
{
    // A context without pixels cannot render any region.
    for (bool forExport : {true, false}) {
        // The null image makes the region lookup fail, so draw() has to use its fallback. In an
        // export that is opaque black, which hides what lies below; on screen it is a light tint
        // through which the white still shows.
        AnnotationRenderContext context(QImage(), QRectF(0, 0, 20, 20));
        context.setForExport(forExport);
        QImage target = filled(20, 20, Qt::white);
        QPainter painter(&target);
        // The shape draws in canvas units, so the mapping to pixels has to be set before draw().
        painter.setTransform(AnnotationPainting::canvasToPixels(QRectF(0, 0, 20, 20), 20, 20));
        PixelateAnnotation(QRectF(0, 0, 10, 20), AnnotationMosaicEffect::smoothBlur, 12).draw(painter, &context);
        // Ends painting on the image before its pixels are read.
        painter.end();
        if (forExport)
            EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
        else
            EXPECT_GT(qRed(target.pixel(5, 5)), 180);
        // The box is 10 units wide, so the fallback may not colour column 15.
        EXPECT_EQ(target.pixel(15, 5), qRgb(255, 255, 255));
    }
}

TEST(ImageCompositorTest, DrawRectScalesHiddenShapesVanishAndEmptyRectsGiveNothing)
{
    const QImage source = filled(100, 100, Qt::white);
    // Half-size draw rect: 1 unit = 2 pixels, so a 10-unit line is 20 pixels wide.
    const QImage doubled = ImageCompositor::composite(
        source, {std::make_shared<LineAnnotation>(QPointF(0, 25), QPointF(50, 25), kRed, 10)}, QRectF(0, 0, 50, 50));
    EXPECT_EQ(doubled.pixel(50, 41), qRgb(255, 0, 0));
    EXPECT_EQ(doubled.pixel(50, 58), qRgb(255, 0, 0));
    EXPECT_EQ(doubled.pixel(50, 38), qRgb(255, 255, 255));
    EXPECT_EQ(doubled.pixel(50, 62), qRgb(255, 255, 255));

    // A filled box over the whole image, so a single drawn pixel would break the equality below.
    auto hidden = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 100, 100), kRed, 4, true);
    hidden->setHidden(true);
    EXPECT_EQ(render(source, {hidden}), source);
    // With no width or no height there is no scale from canvas to pixels, so the result is a null
    // image. Callers must expect one.
    EXPECT_TRUE(ImageCompositor::composite(source, {}, QRectF(0, 0, 0, 10)).isNull());
    EXPECT_TRUE(ImageCompositor::composite(source, {}, QRectF(0, 0, 10, 0)).isNull());
}

TEST(ImageCompositorTest, RedactionsTakeTheirPixelsFromTheSource)
{
    // A box drawn first is hidden by a blur drawn over it, because the blur reads the source.
    const QImage source = filled(40, 40, Qt::white);
    const QImage out = render(source, {std::make_shared<RectangleAnnotation>(QRectF(0, 0, 40, 40), kRed, 4, true),
                                       std::make_shared<PixelateAnnotation>(QRectF(10, 10, 20, 20),
                                                                            AnnotationMosaicEffect::pixelate, 4)});
    // Had the redaction read the canvas, its blocks would average the red box and come out red.
    // Shapes below a redaction therefore vanish under it, and list order decides what stays
    // visible.
    EXPECT_EQ(out.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(5, 5), qRgb(255, 0, 0));
}

TEST(ImageCompositorTest, ACaptureInRgb32ComposesAsItsPremultipliedFormAndStaysUntouched)
{
    // The shapes draw over the capture's pixels and the redactions read them: the same result either way.
    QImage source(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    // A deep copy. A plain assignment would share the pixel data, and a write into that shared
    // data would change both and go unnoticed.
    const QImage before = source.copy();
    // The blur lies partly on the filled box and partly on bare source, while the pixelated region
    // touches neither, so both ways of reading the source are covered.
    const AnnotationList shapes = {
        std::make_shared<RectangleAnnotation>(QRectF(4, 24, 30, 20), kRed, 3, true),
        std::make_shared<PixelateAnnotation>(QRectF(10, 14, 24, 24), AnnotationMosaicEffect::smoothBlur, 4),
        std::make_shared<PixelateAnnotation>(QRectF(36, 12, 20, 30), AnnotationMosaicEffect::pixelate, 5)};
    const QImage fromCapture = render(source, shapes);
    EXPECT_EQ(fromCapture, render(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), shapes));
    // Images of different formats compare as unequal whatever their pixels, so the result is
    // converted back first. Only then does the inequality prove that something was drawn.
    EXPECT_NE(fromCapture.convertToFormat(QImage::Format_RGB32), source);
    EXPECT_EQ(source, before);
}
