/*
 * Checks the conversion between canvas and widget coordinates, which is defined by the canvas
 * point shown at the widget's origin and a magnification. Points are converted in both directions
 * and compared with the equivalent transform, then rects and pixel-aligned outlines are checked.
 */
#include "UI/Canvas/AnnotationCanvasMapping.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotationCanvasMappingTest, PointsGoBothWaysAndMatchTheTransform)
{
    struct Case
    {
        const char* name;
        AnnotationCanvasMapping mapping;
        QPointF canvas;
        QPointF widget;
    };
    // A widget coordinate is (canvas - origin) × magnification. In the cropped case x is (101 -
    // 100) × 4 = 4 and y is (50.5 - 50) × 4 = 2; a negative origin shifts the image right and
    // down.
    const Case cases[] = {
        {"identity", {{0, 0}, 1}, {12, 34}, {12, 34}},
        {"magnified", {{0, 0}, 2}, {12, 34}, {24, 68}},
        {"shrunk", {{0, 0}, 0.5}, {12, 34}, {6, 17}},
        {"frame padding before the image", {{-40, -20}, 1}, {0, 0}, {40, 20}},
        {"cropped and magnified", {{100, 50}, 4}, {101, 50.5}, {4, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.mapping.toWidget(test.canvas), test.widget);
        EXPECT_EQ(test.mapping.toCanvas(test.widget), test.canvas);
        EXPECT_EQ(test.mapping.transform().map(test.canvas), test.widget);
    }
}

TEST(AnnotationCanvasMappingTest, RectsAreNormalised)
{
    const AnnotationCanvasMapping mapping{{10, 10}, 2};
    // The negative size means the rect spans x 10 to 20 and y 15 to 20. Less the origin and
    // doubled, that is x 0 to 20 and y 10 to 20.
    EXPECT_EQ(mapping.toWidget(QRectF(20, 20, -10, -5)), QRectF(0, 10, 20, 10));
}

// Lines of one pixel sit on pixel centres, inside the rect's rounded edges; a rect thinner than a pixel keeps a line.
TEST(AnnotationCanvasMappingTest, OutlinesSitOnPixelCentres)
{
    struct Case
    {
        const char* name;
        double magnification;
        QRectF rect;
        QRectF outline;
    };
    // Edges are rounded first, then moved half a pixel inwards: 10.6 and 20.6 round to 11 and 21,
    // giving 11.5 and 20.5. For the empty rect the far edge stops at 10.5 instead of crossing over
    // to 9.5.
    const Case cases[] = {
        {"whole pixels", 1, {10, 10, 20, 10}, QRectF(QPointF(10.5, 10.5), QPointF(29.5, 19.5))},
        {"fractions round", 1, {10.4, 10.6, 20, 10}, QRectF(QPointF(10.5, 11.5), QPointF(29.5, 20.5))},
        {"magnified", 2, {5, 5, 10, 5}, QRectF(QPointF(10.5, 10.5), QPointF(29.5, 19.5))},
        {"empty", 1, {10, 10, 0, 0}, QRectF(QPointF(10.5, 10.5), QPointF(10.5, 10.5))},
    };
    for (const Case& test : cases) {
        const AnnotationCanvasMapping mapping{{0, 0}, test.magnification};
        EXPECT_EQ(mapping.pixelAlignedOutline(test.rect), test.outline) << test.name;
    }
}

}  // namespace
