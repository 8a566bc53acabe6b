/*
 * Checks free functions that give QRectF the geometry rules the program wants: half-open
 * containment, rounding outwards to whole pixels, insets that can vanish, and unions that count
 * rects without area. Negative sizes run through the cases, because QRectF stores them as given
 * and each function has to work from the real edges. Results are compared exactly, field by field.
 */
#include "Utilities/RectRules.h"

#include <gtest/gtest.h>

namespace {

// Exact comparison: QRectF's operator== is fuzzy, and a whole-pixel rule must land on whole numbers.
void expectSameRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.width(), expected.width());
    EXPECT_EQ(actual.height(), expected.height());
}

TEST(RectRulesTest, ContainsHalfOpen)
{
    struct Case
    {
        const char* name;
        QRectF rect;
        QPointF point;
        bool inside;
    };
    // The near edges belong to the rect and the far ones don't, so rects side by side never share
    // a point. With {10, 20, -4, -6} the real edges are x 6 to 10 and y 14 to 20, which puts (6,
    // 14) inside and (10, 20) outside.
    const Case cases[] = {
        {"top-left corner", {0, 0, 10, 10}, {0, 0}, true},
        {"just short of the far corner", {0, 0, 10, 10}, {9.999, 9.999}, true},
        {"right edge", {0, 0, 10, 10}, {10, 5}, false},
        {"bottom edge", {0, 0, 10, 10}, {5, 10}, false},
        {"left of the rect", {0, 0, 10, 10}, {-0.001, 5}, false},
        {"no width", {0, 0, 0, 10}, {0, 0}, false},
        {"no height", {0, 0, 10, 0}, {0, 0}, false},
        {"negative size: the far edges are the stored origin", {10, 20, -4, -6}, {6, 14}, true},
        {"negative size: the stored origin is outside", {10, 20, -4, -6}, {10, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsHalfOpen(c.rect, c.point), c.inside) << c.name;
}

TEST(RectRulesTest, OutwardIntegral)
{
    struct Case
    {
        QRectF rect;
        QRectF expected;
    };
    // The near edges round down and the far ones up: {10.5, 20, -4, -6} spans x 6.5 to 10.5, which
    // becomes 6 to 11, a width of 5. A rect without size between pixels still grows to one whole
    // pixel.
    const Case cases[] = {
        {{0.5, 0.5, 1.2, 1.2}, {0, 0, 2, 2}},
        {{-0.5, -1.5, 1, 1}, {-1, -2, 2, 2}},
        {{3, 4, 5, 6}, {3, 4, 5, 6}},
        {{10.5, 20, -4, -6}, {6, 14, 5, 6}},
        {{2.5, 3.5, 0, 0}, {2, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                                        << c.rect.height());
        expectSameRect(outwardIntegral(c.rect), c.expected);
    }
}

TEST(RectRulesTest, InsetOrNull)
{
    expectSameRect(insetOrNull({0, 0, 10, 10}, 2, 3), {2, 3, 6, 4});
    expectSameRect(insetOrNull({0, 0, 10, 10}, -1, -1), {-1, -1, 12, 12});
    expectSameRect(insetOrNull({0, 0, -10, 10}, 1, 1), {-9, 1, 8, 8});
    // An inset that uses up the size exactly leaves an empty rect with its position; one step more
    // (10 - 2 * 6 = -2) gives a null rect.
    expectSameRect(insetOrNull({0, 0, 10, 10}, 5, 5), {5, 5, 0, 0});
    EXPECT_TRUE(insetOrNull({0, 0, 10, 10}, 6, 0).isNull());
    // A vanished rect contains nothing, where an inside-out one would still hold points.
    EXPECT_FALSE(containsHalfOpen(insetOrNull({0, 0, 10, 10}, 6, 6), {5, 5}));
}

TEST(RectRulesTest, UnitedExtentsKeepsRectsWithoutArea)
{
    // QRectF's own union ignores a null rect; here even a bare point stretches the result, as (5,
    // 20) does in the third case, taking the height to 20.
    expectSameRect(unitedExtents({0, 0, 10, 10}, {20, -5, 1, 1}), {0, -5, 21, 15});
    expectSameRect(unitedExtents({3, 4, 0, 0}, {10, 10, 0, 0}), {3, 4, 7, 6});
    expectSameRect(unitedExtents({0, 0, 10, 10}, {5, 20, 0, 0}), {0, 0, 10, 20});
    expectSameRect(unitedExtents({10, 20, -4, -6}, {0, 0, 1, 1}), {0, 0, 10, 20});
}

}  // namespace
