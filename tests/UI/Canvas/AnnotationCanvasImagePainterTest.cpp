/*
 * Paints a tiny picture, or the backdrop behind it, onto an off-screen canvas and reads one pixel
 * back. Each case builds a fresh canvas, painter and scene, so nothing painted for one case can
 * satisfy another. The first test varies the magnification and the area to repaint, the second the
 * frame.
 */
#include "UI/Canvas/AnnotationCanvasImagePainter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A 2×2 picture: red, green / blue, white.
QImage fourPixels()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::white);
    return image;
}

// An enlarged picture shows crisp pixels wherever the repaint starts; a shrunk one a scaled copy.
TEST(AnnotationCanvasImagePainterTest, TheImageAtEachMagnification)
{
    struct Case
    {
        const char* name;
        double magnification;
        QRect dirty;
        QPoint probe;
        QColor expected;
    };
    // At magnification 10 the image pixel (0, 0) covers canvas pixels 0 to 9 each way, so (9, 9)
    // is the last red one and (10, 0) the first green one. The partial repaints begin inside an
    // image pixel, at 12 or 15 rather than at 10, and must still show that pixel's colour.
    const Case cases[] = {
        {"enlarged, top-left pixel", 10, {0, 0, 20, 20}, {9, 9}, Qt::red},
        {"enlarged, top-right pixel", 10, {0, 0, 20, 20}, {10, 0}, Qt::green},
        {"enlarged, repaint of the bottom-right only", 10, {12, 12, 8, 8}, {19, 19}, Qt::white},
        {"enlarged, repaint of the bottom-left only", 10, {0, 15, 5, 5}, {2, 17}, Qt::blue},
        {"actual size", 1, {0, 0, 20, 20}, {1, 0}, Qt::green},
    };
    const QImage image = fourPixels();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QImage canvas(20, 20, QImage::Format_ARGB32);
        // Black is neither in the picture nor expected by a case, so a probe that was not painted
        // fails.
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        AnnotationCanvasImagePainter imagePainter;
        const AnnotationCanvasImagePainter::Scene scene{image,  QSizeF(2, 2),     std::nullopt, nullptr,
                                                        {{0, 0}, test.magnification}, QRectF(0, 0, 20, 20), Qt::gray, 1};
        imagePainter.drawImage(painter, test.dirty, scene);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(test.probe), test.expected);
    }
}

TEST(AnnotationCanvasImagePainterTest, TheBackdropIsTheSurfaceOrTheFramesFill)
{
    AnnotationBackgroundStyle solid = AnnotationBackgroundStyle::defaultStyle();
    // The components are red, green, blue and opacity from 0 to 1, which makes this opaque blue.
    solid.fill = AnnotationBackgroundFills::Solid{{0, 0, 1, 1}};
    struct Case
    {
        const char* name;
        const AnnotationBackgroundStyle* frame;
        QColor expected;
    };
    // A null frame means there is none, and the surface's gray shows. The other case points at
    // `solid`, which must outlive the loop.
    const Case cases[] = {
        {"no frame: the surface", nullptr, Qt::gray},
        {"a solid frame", &solid, Qt::blue},
    };
    const QImage image = fourPixels();
    for (const Case& test : cases) {
        QImage canvas(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        AnnotationCanvasImagePainter imagePainter;
        const AnnotationCanvasImagePainter::Scene scene{image, QSizeF(2, 2), std::nullopt, test.frame, {{0, 0}, 1},
                                                        QRectF(0, 0, 20, 20), Qt::gray, 1};
        // Just the backdrop is drawn, so the blue pixel in the picture cannot be mistaken for the
        // frame's fill.
        imagePainter.drawBackdrop(painter, QRect(0, 0, 20, 20), scene);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(10, 10), test.expected) << test.name;
    }
}

}  // namespace
