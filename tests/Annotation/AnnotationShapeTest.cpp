/*
 * Pins down the geometry, hit testing, styling and copying rules that the nine annotation shapes
 * share, and the places where one of them differs. Most tests run either over one sample of each
 * class or over a table of named cases, and report the case or tool name on failure. Snapshots
 * carry geometry out of a shape and back in with an offset, while style channels do the same for
 * colour, effect and metric, with absent values marking what a shape does not support. Freehand
 * strokes and texts also cache derived sizes, so their tests change the inputs between queries to
 * catch stale results.
 */
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Shapes/LineAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Utilities/RectRules.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {


// The order of this list matters: ToolTypesFollowTheToolOrder compares each position with the
// numeric value of the shape's tool type, so a new class has to go in at its tool's place. Each
// call builds new objects, which lets a test change them freely.
QList<AnnotationPtr> oneOfEach()
{
    return {
        std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(10, 10), systemRed, 3),
        std::make_shared<LineAnnotation>(QPointF(0, 0), QPointF(10, 10), systemRed, 3),
        std::make_shared<NumberAnnotation>(1, QPointF(5, 5), systemRed, 28, true),
        std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false),
        std::make_shared<CircleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false),
        std::make_shared<TextAnnotation>("Hi", QPointF(0, 0), 16, systemRed, std::nullopt),
        std::make_shared<FreehandAnnotation>(QList<QPointF>{{0, 0}, {5, 5}}, systemRed, 3),
        std::make_shared<HighlighterAnnotation>(QRectF(0, 0, 10, 10), systemRed),
        std::make_shared<PixelateAnnotation>(QRectF(0, 0, 10, 10), AnnotationMosaicEffect::pixelate, 12),
    };
}

TEST(AnnotationShapeTest, ToolTypesFollowTheToolOrder)
{
    const QList<AnnotationPtr> shapes = oneOfEach();
    // The numbering of these tools starts at 1, so the arrow at index 0 must convert to 1 and the
    // pixelate shape at index 8 to 9.
    for (qsizetype index = 0; index < shapes.size(); ++index)
        EXPECT_EQ(int(shapes[index]->toolType()), int(index + 1));
}

TEST(AnnotationShapeTest, SelectionBoundsUseTheMarginAndTwoPointMinimum)
{
    struct Case
    {
        const char* name;
        AnnotationPtr shape;
        QRectF expected;
    };
    // Bounds are the normalized geometry grown by a margin on each side. The rectangle (10, 10,
    // -10, -5) covers x 0 to 10 and y 5 to 10; half its line width of 4 adds 2 around it, giving
    // (-2, 3, 14, 9). A line of width 2 still gets 1.5 instead of 1, while width 10 gets 5.
    // Highlighter, pixelate and number use 1, and text uses 5. A number of size -4 around (10, 10)
    // spans 8 to 12, hence (7, 7, 6, 6).
    const Case cases[] = {
        {"coincident line", std::make_shared<LineAnnotation>(QPointF(5, 5), QPointF(5, 5), systemRed, 1), {3.5, 3.5, 3, 3}},
        {"line width 2", std::make_shared<LineAnnotation>(QPointF(0, 0), QPointF(10, 0), systemRed, 2), {-1.5, -1.5, 13, 3}},
        {"line width 10", std::make_shared<LineAnnotation>(QPointF(0, 0), QPointF(10, 0), systemRed, 10), {-5, -5, 20, 10}},
        {"negative rectangle", std::make_shared<RectangleAnnotation>(QRectF(10, 10, -10, -5), systemRed, 4, false), {-2, 3, 14, 9}},
        {"highlighter", std::make_shared<HighlighterAnnotation>(QRectF(0, 0, 10, 0), systemRed), {-1, -1, 12, 2}},
        {"pixelate without area", std::make_shared<PixelateAnnotation>(QRectF(4, 4, 0, 0), AnnotationMosaicEffect::blackOut, 4),
         {3, 3, 2, 2}},
        {"number", std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, 20, false), {-1, -1, 22, 22}},
        {"zero-size number", std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, 0, false), {9, 9, 2, 2}},
        {"negative-size number", std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, -4, false), {7, 7, 6, 6}},
        {"freehand", std::make_shared<FreehandAnnotation>(QList<QPointF>{{0, 0}, {4, 8}}, systemRed, 6), {-3, -3, 10, 14}},
        {"fixed-width text", std::make_shared<TextAnnotation>("", QPointF(10, 20), 0, systemRed, 100), {5, 15, 110, 10}},
    };
    for (const Case& c : cases) {
        // Each side is compared on its own, so a failure shows which one is off, and the absolute
        // tolerance still works where an expected value is close to zero.
        const QRectF bounds = c.shape->selectionBounds();
        EXPECT_NEAR(bounds.left(), c.expected.left(), 1e-12) << c.name;
        EXPECT_NEAR(bounds.top(), c.expected.top(), 1e-12) << c.name;
        EXPECT_NEAR(bounds.width(), c.expected.width(), 1e-12) << c.name;
        EXPECT_NEAR(bounds.height(), c.expected.height(), 1e-12) << c.name;
    }
}

TEST(AnnotationShapeTest, VisualBoundsGrowOnlyForTheArrowHead)
{
    const QList<AnnotationPtr> shapes = oneOfEach();
    for (const AnnotationPtr& shape : shapes) {
        if (shape->toolType() == AnnotationToolType::arrow) {
            const QRectF visual = shape->visualBounds();
            const QRectF selection = shape->selectionBounds();
            // The growth is one floating-point step below 10, and EXPECT_DOUBLE_EQ allows up to
            // four such steps. Checking the left side once and the width twice over shows that the
            // head adds the same amount on the left and on the right.
            EXPECT_DOUBLE_EQ(selection.left() - visual.left(), 9.999999999999998);
            EXPECT_DOUBLE_EQ(visual.width(), selection.width() + 2 * 9.999999999999998);
        } else {
            EXPECT_EQ(shape->visualBounds(), shape->selectionBounds()) << shape->toolType().rawValue().toStdString();
        }
    }
}

TEST(AnnotationShapeTest, SegmentHitBandIgnoresLineWidth)
{
    // The band reaches 8 to either side at all three widths. At width 30 the stroke itself reaches
    // 15 from its axis, yet a point 8.01 away is still a miss.
    for (double width : {1.0, 3.0, 30.0}) {
        const LineAnnotation line({0, 0}, {100, 0}, systemRed, width);
        const ArrowAnnotation arrow({0, 0}, {100, 0}, systemRed, width);
        EXPECT_TRUE(line.contains({50, 8})) << width;
        EXPECT_FALSE(line.contains({50, 8.01})) << width;
        EXPECT_TRUE(arrow.contains({50, -8})) << width;
        EXPECT_FALSE(arrow.contains({50, -8.01})) << width;
        // The point lies sqrt(50), about 7.07, from the start, so distance is measured to the end
        // point and not only at right angles to the line.
        EXPECT_TRUE(line.contains({-5, 5}, 8));   // near the start point
        EXPECT_FALSE(line.contains({-6, 6}, 8));  // 8.49 from the start
    }
}

TEST(AnnotationShapeTest, BoxHitBands)
{
    struct Case
    {
        const char* name;
        AnnotationPtr shape;
        QPointF point;
        bool hit;
    };
    // With width 4 the outline's band reaches 10 to each side of the edge, which is the tolerance
    // of 8 plus half the width. Shrinking a 10 by 10 rectangle by 10 leaves no hole, so even its
    // centre counts as a hit.
    const auto outline10 = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 4, false);
    // Stored with negative sizes but covering 0 to 100 on both axes, so the table also checks that
    // hit testing normalizes the rect. The hole begins just beyond 10 from the edge: 9.9 hits and
    // 10.01 misses.
    const auto outline100 = std::make_shared<RectangleAnnotation>(QRectF(100, 100, -100, -100), systemRed, 4, false);
    const auto filled = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 100, 100), systemRed, 4, true);
    // The centre is (50, 30) with a vertical radius of 30, so the band on the vertical axis runs
    // from 20 to 40 away from it. The points at y 55 and 69 are 25 and 39 away and hit; y 71 is 41
    // away and misses.
    const auto ellipse = std::make_shared<CircleAnnotation>(QRectF(0, 0, 100, 60), systemRed, 4, false);
    const auto filledEllipse = std::make_shared<CircleAnnotation>(QRectF(0, 0, 100, 60), systemRed, 4, true);
    // An ellipse without width cannot be hit, filled or not, even at a point on its own line.
    const auto flatEllipse = std::make_shared<CircleAnnotation>(QRectF(0, 0, 0, 60), systemRed, 4, false);
    const auto flatFilledEllipse = std::make_shared<CircleAnnotation>(QRectF(0, 0, 0, 60), systemRed, 4, true);
    // The rect covers 0 to 10 once normalized and grows by the tolerance of 8 alone, so -7.9 is a
    // hit and -8.1 a miss.
    const auto highlighter = std::make_shared<HighlighterAnnotation>(QRectF(10, 10, -10, -10), systemRed);
    const Case cases[] = {
        {"small outline centre (shrinking empties it)", outline10, {5, 5}, true},
        {"small outline 10 outside", outline10, {-10, 5}, true},
        {"small outline 10.01 outside", outline10, {-10.01, 5}, false},
        {"large outline centre", outline100, {50, 50}, false},
        {"large outline inside the band", outline100, {9.9, 50}, true},
        {"large outline just inside the band's inner edge", outline100, {10.01, 50}, false},
        {"large outline outside the band", outline100, {-10.01, 50}, false},
        {"filled rectangle centre", filled, {50, 50}, true},
        {"filled rectangle within tolerance", filled, {-8, 50}, true},
        {"ellipse centre", ellipse, {50, 30}, false},
        {"ellipse band inside", ellipse, {50, 55}, true},
        {"ellipse band outside", ellipse, {50, 69}, true},
        {"ellipse beyond the band", ellipse, {50, 71}, false},
        {"filled ellipse centre", filledEllipse, {50, 30}, true},
        {"flat ellipse", flatEllipse, {0, 30}, false},
        {"flat filled ellipse", flatFilledEllipse, {0, 30}, false},
        {"highlighter grown by tolerance", highlighter, {-7.9, 5}, true},
        {"highlighter beyond tolerance", highlighter, {-8.1, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape->contains(c.point), c.hit) << c.name;
}

TEST(AnnotationShapeTest, FreehandHitRadiusIsTheLargerOfToleranceAndWidth)
{
    // Width 12 exceeds the tolerance of 8, so the radius is the full 12 and not half of it. The
    // point (112, 50) is exactly 12 to the right of the second segment, which shows that later
    // segments are tested as well.
    const FreehandAnnotation wide({{0, 0}, {100, 0}, {100, 100}}, systemRed, 12);
    EXPECT_TRUE(wide.contains({50, 12}));
    EXPECT_FALSE(wide.contains({50, 12.01}));
    EXPECT_TRUE(wide.contains({112, 50}));
    const FreehandAnnotation thin({{0, 0}, {100, 0}}, systemRed, 2);
    EXPECT_TRUE(thin.contains({50, 8}));
    EXPECT_FALSE(thin.contains({50, 8.01}));
    // A stroke with one point has no segment to measure against, so even the point itself is not a
    // hit.
    const FreehandAnnotation single({{0, 0}}, systemRed, 12);
    EXPECT_FALSE(single.contains({0, 0}));
}

TEST(AnnotationShapeTest, FreehandBoundsFollowEveryChangeOfThePoints)
{
    FreehandAnnotation stroke({}, systemRed, 2);
    EXPECT_FALSE(stroke.contains({0, 0}));
    // With no points there is nothing to add a margin to, so the bounds stay null instead of
    // becoming a small box at the origin.
    EXPECT_TRUE(stroke.selectionBounds().isNull());
    stroke.appendPoint({0, 0});
    stroke.appendPoint({100, 0});
    EXPECT_EQ(stroke.selectionBounds(), QRectF(-1.5, -1.5, 103, 3));
    // This query comes before the next append on purpose: bounds computed for the first two points
    // must not go on rejecting the third.
    EXPECT_FALSE(stroke.contains({200, 50}));
    stroke.appendPoint({200, 50});  // the cached bounds grow with the stroke
    EXPECT_TRUE(stroke.contains({200, 50}));
    EXPECT_EQ(stroke.selectionBounds(), QRectF(-1.5, -1.5, 203, 53));

    // The offset moves the point (200, 50) to (-800, 50). The old place must miss and the new one
    // hit, so bounds kept from before the move would fail one of the two checks.
    stroke.applyGeometry(stroke.geometrySnapshot(), {-1000, 0});
    EXPECT_FALSE(stroke.contains({200, 50}));
    EXPECT_TRUE(stroke.contains({-800, 50}));
    // Replacing the points must drop the old bounds too, since these two lie far from the moved
    // stroke.
    stroke.setPoints({{5, 5}, {6, 6}});
    EXPECT_TRUE(stroke.contains({5, 5}));
    EXPECT_FALSE(stroke.contains({-800, 50}));
}

TEST(AnnotationShapeTest, NumberHitAreaIsTheSquare)
{
    // Size 20 around the origin gives a square from -10 to 10, which the tolerance of 8 grows to
    // -18 to 18. The left edge at -18 belongs to the area and the right edge at 18 does not.
    const NumberAnnotation marker(1, {0, 0}, systemRed, 20, true);
    EXPECT_TRUE(marker.contains({17.9, 17.9}));  // corner of the square grown by 8, outside the circle
    EXPECT_FALSE(marker.contains({18, 0}));      // half-open on the max edge
    EXPECT_TRUE(marker.contains({-18, 0}));
}

TEST(AnnotationShapeTest, FilledContentRectOnlyForAreaShapes)
{
    for (const AnnotationPtr& shape : oneOfEach()) {
        const bool area = shape->toolType() == AnnotationToolType::highlighter || shape->toolType() == AnnotationToolType::pixelate;
        EXPECT_EQ(shape->filledContentRect().has_value(), area) << shape->toolType().rawValue().toStdString();
    }
    // The width is negative, so a normalized result would have the size (5, 10) and fail the check
    // below.
    const HighlighterAnnotation band(QRectF(5, 5, -5, 10), systemRed);
    EXPECT_EQ(band.filledContentRect()->size(), QSizeF(-5, 10));  // the stored rect, as stored
}

TEST(AnnotationShapeTest, ApplyGeometryOnlyFromTheShapesOwnCase)
{
    // One snapshot for each geometry case. Several shape classes share the rect and segment cases,
    // so the loop skips by case and not by class.
    const QList<AnnotationGeometrySnapshot> snapshots = {
        AnnotationGeometrySnapshot::segment({1, 2}, {3, 4}),    AnnotationGeometrySnapshot::rect({1, 2, 3, 4}),
        AnnotationGeometrySnapshot::number({1, 2}),             AnnotationGeometrySnapshot::text({1, 2}, 50),
        AnnotationGeometrySnapshot::freehand({{1, 2}, {3, 4}}),
    };
    for (const AnnotationPtr& shape : oneOfEach()) {
        const AnnotationGeometrySnapshot own = shape->geometrySnapshot();
        for (const AnnotationGeometrySnapshot& snapshot : snapshots) {
            // The variant index tells which case a snapshot holds. A shape's own case is skipped
            // because applying it would rightly change the shape.
            if (snapshot.value().index() == own.value().index())
                continue;
            // The offset is not zero, so a shape that ignored the foreign snapshot but still added
            // the offset would be caught.
            shape->applyGeometry(snapshot, {5, 5});
            EXPECT_EQ(shape->geometrySnapshot(), own) << shape->toolType().rawValue().toStdString();
        }
    }
}

TEST(AnnotationShapeTest, OwnSnapshotWithZeroDeltaRestoresExactly)
{
    for (const AnnotationPtr& shape : oneOfEach()) {
        const AnnotationGeometrySnapshot before = shape->geometrySnapshot();
        // The offset is added to the snapshot and not to the current geometry, so a later call
        // from the same snapshot replaces the earlier move instead of adding to it. That is why
        // the zero offset below returns the shape exactly to its start.
        shape->applyGeometry(before, {7.25, -3.5});
        EXPECT_FALSE(shape->geometrySnapshot() == before);
        shape->applyGeometry(before, QPointF());
        EXPECT_EQ(shape->geometrySnapshot(), before) << shape->toolType().rawValue().toStdString();
    }
    // A rect stored with negative sizes keeps its stored direction.
    RectangleAnnotation negative(QRectF(10, 10, -4, -6), systemRed, 2, false);
    // Only the origin moves, from (10, 10) to (11, 11); normalizing here would turn the size into
    // (4, 6) and lose the direction.
    negative.applyGeometry(negative.geometrySnapshot(), {1, 1});
    EXPECT_EQ(negative.rect().topLeft(), QPointF(11, 11));
    EXPECT_EQ(negative.rect().size(), QSizeF(-4, -6));
}

TEST(AnnotationShapeTest, ApplyGeometryMovesEveryKind)
{
    TextAnnotation text("a", {0, 0}, 16, systemRed, std::nullopt);
    // Position and width both come from the snapshot and replace the shape's own, so (10, 10) plus
    // (1, 2) gives (11, 12) wherever the text stood before.
    text.applyGeometry(AnnotationGeometrySnapshot::text({10, 10}, 80), {1, 2});
    EXPECT_EQ(text.position(), QPointF(11, 12));
    EXPECT_EQ(text.width(), 80);  // the width is taken over unmoved

    FreehandAnnotation stroke({{0, 0}}, systemRed, 2);
    // An empty snapshot is a valid one: it removes the points instead of being ignored.
    stroke.applyGeometry(AnnotationGeometrySnapshot::freehand({}), {1, 1});
    EXPECT_TRUE(stroke.points().isEmpty());
}

TEST(AnnotationShapeTest, ApplyResizedRect)
{
    RectangleAnnotation rectangle(QRectF(0, 0, 10, 10), systemRed, 2, false);
    // The rect is stored as given, negative sizes included, so that a corner dragged past the
    // opposite one keeps its direction.
    rectangle.applyResizedRect(QRectF(20, 20, -5, -6));
    EXPECT_EQ(rectangle.rect().topLeft(), QPointF(20, 20));
    EXPECT_EQ(rectangle.rect().size(), QSizeF(-5, -6));

    TextAnnotation text("a", {0, 0}, 16, systemRed, std::nullopt);
    // The position is the rect's left edge and its bottom: 3 and 4 + 30 = 34. The text had no
    // fixed width and gets one here, with 12 raised to the minimum of 20.
    text.applyResizedRect(QRectF(3, 4, 12, 30));
    EXPECT_EQ(text.position(), QPointF(3, 34));  // the text stands on the rect's lower-left corner
    EXPECT_EQ(text.width(), 20);
    text.applyResizedRect(QRectF(3, 4, 5, 30));
    EXPECT_EQ(text.width(), 20);
    text.applyResizedRect(QRectF(3, 4, 150, 30));
    EXPECT_EQ(text.width(), 150);

    LineAnnotation line({0, 0}, {1, 1}, systemRed, 2);
    // A line is described by two end points, so a resized rect leaves it unchanged.
    line.applyResizedRect(QRectF(5, 5, 5, 5));
    EXPECT_EQ(line.geometrySnapshot(), AnnotationGeometrySnapshot::segment({0, 0}, {1, 1}));
}

TEST(AnnotationShapeTest, StyleChannelsPerClass)
{
    struct Case
    {
        AnnotationPtr shape;
        AnnotationStyleChannels expected;
    };
    // The channels stand in the order colour, effect, metric. The metric is the line width for the
    // arrow, the size for the number and the text, and the radius for the pixelate shape.
    // Black-out reports no metric although it was built with 12, and the highlighter has only a
    // colour.
    const Case cases[] = {
        {std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), systemRed, 3), {systemRed, std::nullopt, 3}},
        {std::make_shared<NumberAnnotation>(1, QPointF(), systemRed, 28, true), {systemRed, std::nullopt, 28}},
        {std::make_shared<TextAnnotation>("a", QPointF(), 16, systemRed, std::nullopt), {systemRed, std::nullopt, 16}},
        {std::make_shared<HighlighterAnnotation>(QRectF(), systemRed), {systemRed, std::nullopt, std::nullopt}},
        {std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::smoothBlur, 12),
         {std::nullopt, AnnotationMosaicEffect::smoothBlur, 12}},
        {std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::blackOut, 12),
         {std::nullopt, AnnotationMosaicEffect::blackOut, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape->styleChannels(), c.expected) << c.shape->toolType().rawValue().toStdString();
}

TEST(AnnotationShapeTest, ApplyStyleChannelsIgnoresMissingChannels)
{
    HighlighterAnnotation highlighter(QRectF(), systemRed);
    // The highlighter supports neither an effect nor a metric, so both values must vanish without
    // touching its colour.
    highlighter.applyStyleChannels({std::nullopt, AnnotationMosaicEffect::blackOut, 6});
    EXPECT_EQ(highlighter.styleChannels(), (AnnotationStyleChannels{systemRed, std::nullopt, std::nullopt}));

    PixelateAnnotation blackOut(QRectF(), AnnotationMosaicEffect::blackOut, 12);
    // The radius is stored even while black-out hides it from the channels. Switching to pixelate
    // afterwards brings the 6 back into view, so the order of these two calls matters.
    blackOut.applyStyleChannels({AnnotationColor::white(), std::nullopt, 6});
    EXPECT_EQ(blackOut.radius(), 6);
    EXPECT_FALSE(blackOut.styleChannels().metricValue);
    blackOut.applyStyleChannels({std::nullopt, AnnotationMosaicEffect::pixelate, std::nullopt});
    EXPECT_EQ(blackOut.styleChannels().metricValue, 6);

    RectangleAnnotation rectangle(QRectF(), systemRed, 3, false);
    rectangle.applyStyleChannels({std::nullopt, AnnotationMosaicEffect::pixelate, -4});  // stored as given
    EXPECT_EQ(rectangle.lineWidth(), -4);
    EXPECT_EQ(rectangle.color(), systemRed);
}

TEST(AnnotationShapeTest, DuplicateIsAFreshObjectWithTheSameData)
{
    for (const AnnotationPtr& shape : oneOfEach()) {
        // Hidden first, because a visible original could not show that the copy leaves this flag
        // behind.
        shape->setHidden(true);
        const AnnotationPtr copy = shape->duplicate();
        EXPECT_NE(copy.get(), shape.get());
        EXPECT_NE(copy->id(), shape->id());
        EXPECT_FALSE(copy->isHidden());
        EXPECT_EQ(copy->toolType(), shape->toolType());
        EXPECT_EQ(copy->geometrySnapshot(), shape->geometrySnapshot());
        EXPECT_EQ(copy->styleChannels(), shape->styleChannels());
    }
    TextAnnotation text("a", {0, 0}, 16, systemRed, std::nullopt);
    // Measures the original before copying, so that a measurement carried over into the copy would
    // show up below.
    text.boxSize();
    const auto textCopy = std::static_pointer_cast<TextAnnotation>(text.duplicate());
    EXPECT_FALSE(textCopy->width());
    EXPECT_FALSE(textCopy->measuredSize());
    EXPECT_EQ(textCopy->text(), "a");
}

TEST(AnnotationShapeTest, TextBoxIsMeasuredAndCached)
{
    TextAnnotation fixed("Hi", {10, 20}, 16, systemRed, 200);
    const QRectF box = AnnotationGeometry::textBounds(fixed);
    EXPECT_EQ(box.bottomLeft(), QPointF(10, 20));  // the box stands on its position
    EXPECT_EQ(box.width(), 200);
    EXPECT_GT(box.height(), 10);
    // A value equal to its own ceiling is whole, so the measured height has been rounded up to
    // full units.
    EXPECT_EQ(box.height(), std::ceil(box.height()));

    // Without a fixed width the box fits the text, and the measured width is rounded up like the
    // height.
    TextAnnotation free("Hi", {10, 20}, 16, systemRed, std::nullopt);
    const QRectF freeBox = AnnotationGeometry::textBounds(free);
    EXPECT_GT(freeBox.width(), 5);
    EXPECT_LT(freeBox.width(), 40);
    EXPECT_EQ(freeBox.width(), std::ceil(freeBox.width()));
    // The cached measurement keeps the text and font size it was made with, so a later query can
    // tell that they no longer match.
    ASSERT_TRUE(free.measuredSize());
    EXPECT_EQ(free.measuredSize()->text, "Hi");

    // Two lines are taller than one; a narrow fixed width wraps words onto more lines.
    free.setText("Hi\nthere");
    // The factors here stay below the ideal ones, 2 for a second line, since font metrics and
    // rounding vary between systems.
    const QRectF twoLines = AnnotationGeometry::textBounds(free);
    EXPECT_GT(twoLines.height(), freeBox.height() * 1.8);
    // A width of 40 has no room for all four words on one line, so the box has to become at least
    // three lines tall.
    TextAnnotation wrapped("one two three four", {0, 0}, 16, systemRed, 40);
    EXPECT_GT(AnnotationGeometry::textBounds(wrapped).height(), freeBox.height() * 2.5);

    // The measurement follows a change of any input without explicit invalidation.
    free.setFontSize(32);
    // The font size doubles from 16 to 32 with the text unchanged, so the height should about
    // double.
    EXPECT_GT(AnnotationGeometry::textBounds(free).height(), twoLines.height() * 1.8);
    EXPECT_EQ(free.measuredSize()->fontSize, 32);

    // A font size of 28 measures about 33 units per line (28 pt at 72 dpi, not at the screen's 96).
    TextAnnotation large("X", {0, 0}, 28, systemRed, std::nullopt);
    // At 96 dpi the same line would be about 33 * 96 / 72 = 44 units tall, well outside the
    // tolerance of 2.
    EXPECT_NEAR(AnnotationGeometry::textBounds(large).height(), 33, 2);
}

TEST(AnnotationShapeTest, TextHitAndBoundsFollowTheBox)
{
    TextAnnotation text("Hi", {10, 20}, 16, systemRed, 100);
    const QRectF box = AnnotationGeometry::textBounds(text);
    // The selection frame lies 5 outside the text box while the hit area reaches 8, so a press
    // just outside the frame still counts.
    EXPECT_EQ(text.selectionBounds(), insetOrNull(box, -5, -5));
    EXPECT_TRUE(text.contains({box.right() + 7.9, box.center().y()}));
    EXPECT_FALSE(text.contains({box.right() + 8.1, box.center().y()}));
}

}  // namespace
