/*
 * Checks the conversion from device pixels to logical points, the one back, and the two chained
 * together. A mapping is built from a logical origin, the native pixel that lies there and the
 * number of pixels per point. The expected values follow from subtracting one origin, scaling, and
 * adding the other.
 */
#include "Platform/DevicePixelMapping.h"

#include <gtest/gtest.h>

namespace {

// A monitor at logical (1920, 0) whose pixels start at native (3840, 0), two pixels to the point.
const DevicePixelMapping kRetinaRight(QPointF(1920, 0), QPoint(3840, 0), 2);

TEST(DevicePixelMappingTest, PixelsToPoints)
{
    struct Case
    {
        const char* name;
        DevicePixelMapping mapping;
        QRect pixels;
        QRectF expected;
    };
    // In the second row x is 1920 + (3850 - 3840) / 2 = 1925 and 31 pixels give 15.5 points:
    // fractions are kept on the way to points.
    const Case cases[] = {
        {"one to one at the origin", {QPointF(0, 0), QPoint(0, 0), 1}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"double density, second monitor", kRetinaRight, {3850, 20, 31, 41}, {1925, 10, 15.5, 20.5}},
        {"fractional scale, offset origins", {QPointF(-1280, 100), QPoint(0, 150), 1.5}, {0, 150, 3, 3},
         {-1280, 100, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF points = c.mapping.toLogical(c.pixels);
        EXPECT_DOUBLE_EQ(points.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(points.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(points.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(points.height(), c.expected.height());
    }
}

TEST(DevicePixelMappingTest, PointsToPixelsRoundEachEdgeAndKeepAPixel)
{
    struct Case
    {
        const char* name;
        QRectF points;
        QRect expected;
    };
    // In the second row x is 3840 + 0.25 * 2 = 3840.5, expected as 3841, and the width 10.25 * 2 =
    // 20.5, expected as 21. In the last row 0.2 and 0 pixels both become 1.
    const Case cases[] = {
        {"whole points", {1925, 10, 15, 20}, {3850, 20, 30, 40}},
        {"half pixels round away from the corner", {1920.25, 0.75, 10.25, 10.25}, {3841, 2, 21, 21}},
        {"a sliver keeps one pixel", {1930, 10, 0.1, 0}, {3860, 20, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kRetinaRight.toPixels(c.points), c.expected) << c.name;
}

TEST(DevicePixelMappingTest, PixelsSurviveTheRoundTrip)
{
    // At 1.25 pixels to the point, pixel 7 lies at -1280 + 5.6 = -1274.4 points and must still
    // come back as exactly 7.
    const DevicePixelMapping fractional(QPointF(-1280, 100), QPoint(0, 150), 1.25);
    for (const QRect pixels : {QRect(0, 150, 1600, 900), QRect(7, 153, 5, 9), QRect(1599, 1049, 1, 1)})
        EXPECT_EQ(fractional.toPixels(fractional.toLogical(pixels)), pixels);
}

}  // namespace
