#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/HighlighterTextLineIndex.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotationGeometryTest, DistanceFromPointToSegment)
{
    struct Case
    {
        QPointF p, a, b;
        double expected;
    };
    const Case cases[] = {
        {{3, 4}, {0, 0}, {0, 0}, 5},        // degenerate segment: distance to a
        {{3, 4}, {0, 0}, {10, 0}, 4},       // perpendicular foot inside
        {{-3, 4}, {0, 0}, {10, 0}, 5},      // clamped to the start
        {{13, 4}, {0, 0}, {10, 0}, 5},      // clamped to the end
        {{3, 4}, {0, 0}, {0.009, 0}, 5},    // shorter than 0.01 counts as the point a
        {{0.02, 1}, {0, 0}, {0.02, 0}, 1},  // just longer than 0.01 projects normally
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AnnotationGeometry::distanceFromPointToSegment(c.p, c.a, c.b), c.expected)
            << c.p.x() << "," << c.p.y() << " to " << c.b.x();
}

TEST(AnnotationGeometryTest, PolylineBounds)
{
    EXPECT_TRUE(AnnotationGeometry::polylineBounds({}).isNull());
    const QRectF single = AnnotationGeometry::polylineBounds({{3, 4}});
    EXPECT_EQ(single.topLeft(), QPointF(3, 4));
    EXPECT_EQ(single.size(), QSizeF(0, 0));
    EXPECT_EQ(AnnotationGeometry::polylineBounds({{5, -1}, {-2, 7}, {1, 1}}), QRectF(-2, -1, 7, 8));
}

TEST(AnnotationGeometryTest, FilledEllipseContains)
{
    const QRectF rect(0, 0, 20, 10);
    EXPECT_TRUE(AnnotationHitTesting::filledEllipseContains(rect, {10, 5}, 0));
    EXPECT_TRUE(AnnotationHitTesting::filledEllipseContains(rect, {20, 5}, 0));    // on the edge
    EXPECT_FALSE(AnnotationHitTesting::filledEllipseContains(rect, {22, 5}, 0));
    EXPECT_TRUE(AnnotationHitTesting::filledEllipseContains(rect, {22, 5}, 2));    // grown by the tolerance
    EXPECT_FALSE(AnnotationHitTesting::filledEllipseContains(rect, {0.5, 0.5}, 0));  // the rect's corner is outside
    EXPECT_TRUE(AnnotationHitTesting::filledEllipseContains(QRectF(20, 10, -20, -10), {10, 5}, 0));
    for (double tolerance : {0.0, 8.0, 1000.0})
        EXPECT_FALSE(AnnotationHitTesting::filledEllipseContains(QRectF(0, 0, 10, 0), {5, 0}, tolerance));
}

TEST(AnnotationGeometryTest, ArrowHeadGeometry)
{
    const auto head = AnnotationGeometry::arrowGeometry({0, 0}, {100, 0});
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->shaftEnd.x(), 80, 1e-9);
    EXPECT_NEAR(head->shaftEnd.y(), 0, 1e-9);
    // Pointing right, the left wing is the one above, at the smaller y.
    EXPECT_NEAR(head->leftWing.x(), 82.679, 0.001);
    EXPECT_NEAR(head->leftWing.y(), -10, 1e-9);
    EXPECT_NEAR(head->rightWing.x(), 82.679, 0.001);
    EXPECT_NEAR(head->rightWing.y(), 10, 1e-9);

    // Length 15: head 15, the shaft ends at the start point.
    const auto shortHead = AnnotationGeometry::arrowGeometry({5, 5}, {5, 20});
    ASSERT_TRUE(shortHead);
    EXPECT_NEAR(shortHead->shaftEnd.x(), 5, 1e-9);
    EXPECT_NEAR(shortHead->shaftEnd.y(), 5, 1e-9);

    EXPECT_FALSE(AnnotationGeometry::arrowGeometry({0, 0}, {0.001, 0}));
    EXPECT_FALSE(AnnotationGeometry::arrowGeometry({1, 1}, {1, 1}));
    EXPECT_TRUE(AnnotationGeometry::arrowGeometry({0, 0}, {0.0011, 0}));
}

TEST(AnnotationGeometryTest, NewestFreehandSegmentRect)
{
    FreehandAnnotation stroke({{10, 10}}, AnnotationColor::black(), 1);
    EXPECT_FALSE(AnnotationGeometry::newestFreehandSegmentRect(stroke));

    stroke.appendPoint({10, 10});  // coincident: 0.5 square grown by 3
    EXPECT_EQ(AnnotationGeometry::newestFreehandSegmentRect(stroke), QRectF(7, 7, 6.5, 6.5));

    FreehandAnnotation thick({{0, 0}, {50, 50}, {60, 40}}, AnnotationColor::black(), 4);  // grown by width + 1
    EXPECT_EQ(AnnotationGeometry::newestFreehandSegmentRect(thick), QRectF(45, 35, 20, 20));
}

TEST(HighlighterTextLineIndexTest, KeepsOnlyRealLinesInsideTheImage)
{
    const HighlighterTextLineIndex index({QRectF(0.1, 0.5, 0.5, -0.1), QRectF(0.2, 0.2, 0.0005, 0.1), QRectF(1.5, 0.2, 0.2, 0.1),
                                          QRectF(0.2, 0.2, 0.3, 0.1)});
    ASSERT_EQ(index.normalizedLineRects().size(), 2);
    EXPECT_EQ(index.normalizedLineRects()[0].topLeft(), QPointF(0.1, 0.4));  // normalised
    EXPECT_EQ(index.normalizedLineRects()[1], QRectF(0.2, 0.2, 0.3, 0.1));
}

TEST(HighlighterTextLineIndexTest, BandHeights)
{
    struct Case
    {
        double lineHeight;  // in canvas points
        double imageHeight;
        double expectedHeight;
    };
    const Case cases[] = {
        {20, 400, 28.8},  // 20 + 2 × 4.4
        {4, 400, 10},     // 4 + 2 × 2, raised to the minimum
        {100, 500, 64},   // capped
        {40, 400, 52},    // pad capped at 6
    };
    for (const Case& c : cases) {
        const QRectF image(0, 0, 400, c.imageHeight);
        const double lineY = c.imageHeight / 2 - c.lineHeight / 2;
        const HighlighterTextLineIndex index({QRectF(0.1, lineY / c.imageHeight, 0.5, c.lineHeight / c.imageHeight)});
        const auto band = index.textLineRect({100, c.imageHeight / 2}, image);
        ASSERT_TRUE(band) << c.lineHeight;
        EXPECT_NEAR(band->height(), c.expectedHeight, 1e-9) << c.lineHeight;
        EXPECT_NEAR(band->center().y(), c.imageHeight / 2, 1e-9) << c.lineHeight;
        EXPECT_EQ(band->left(), 0);
        EXPECT_EQ(band->width(), 400);
    }
}

TEST(HighlighterTextLineIndexTest, BandStaysInsideTheImage)
{
    const QRectF image(0, 0, 400, 400);
    const HighlighterTextLineIndex index({QRectF(0.1, 0.995, 0.5, 0.005)});  // a 2-point line at the very bottom
    const auto band = index.textLineRect({100, 399}, image);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->top(), 390);
    EXPECT_EQ(band->height(), 10);

    EXPECT_FALSE(index.textLineRect({100, 200}, image));  // no line near
    EXPECT_FALSE(index.textLineRect({100, 401}, image));  // outside the image
    EXPECT_FALSE(index.textLineRect({0.5, 0.5}, QRectF(0, 0, 1, 1)));  // an image of 1 point
}

TEST(HighlighterTextLineIndexTest, NearestLineWinsThenSmallerHeight)
{
    const QRectF image(0, 0, 1000, 1000);
    // Both grown rects contain y 0.5; the second's centre is nearer.
    const HighlighterTextLineIndex nearer({QRectF(0, 0.505, 1, 0.02), QRectF(0, 0.49, 1, 0.02)});
    EXPECT_NEAR(nearer.textLineRect({500, 500}, image)->center().y(), 500, 1e-9);

    // Equally near: the smaller one wins.
    const HighlighterTextLineIndex tie({QRectF(0, 0.48, 1, 0.04), QRectF(0, 0.49, 1, 0.02)});
    EXPECT_NEAR(tie.textLineRect({500, 500}, image)->height(), 20 + 2 * 4.4, 1e-9);

    // Identical lines keep the earlier one (same band either way, but no crash or flip).
    const HighlighterTextLineIndex same({QRectF(0, 0.49, 1, 0.02), QRectF(0, 0.49, 1, 0.02)});
    EXPECT_TRUE(same.textLineRect({500, 500}, image));
}

TEST(HighlighterCursorMetricsTest, CursorSizes)
{
    struct Case
    {
        std::optional<double> lineHeight;
        double magnification;
        QSizeF expected;
    };
    const Case cases[] = {
        {std::nullopt, 1, {10, 16}},
        {30, 2, {39, 60}},
        {200, 5, {47, 72}},
        {0.5, 3, {10, 12}},
        {30, 100, {47, 72}},  // magnification clamped to 5
        {std::nullopt, 0.01, {10, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighlighterCursorMetrics::cursorSize(c.lineHeight, c.magnification), c.expected)
            << c.lineHeight.value_or(-1) << " @" << c.magnification;
}

}  // namespace
