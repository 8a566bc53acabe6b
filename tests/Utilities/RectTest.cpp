/*
 * Checks the program's own rect type, whose queries, comparison and operations work on the
 * standardized form, so a rect given with negative sizes acts as the same area with positive ones.
 * Null and empty are kept apart: null means there is no rect at all, empty means one without area
 * that still has a place.
 */
#include "Utilities/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectTest, NegativeSizesAreStandardizedInEveryQuery)
{
    const Rect r(10, 20, -4, -6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
    EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(r, Rect(6, 14, 4, 6));
}

TEST(RectTest, ContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point(0, 0)));
    EXPECT_TRUE(r.contains(Point(9.999, 9.999)));
    EXPECT_FALSE(r.contains(Point(10, 5)));
    EXPECT_FALSE(r.contains(Point(5, 10)));
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point(0, 0)));
    // For a rect inside a rect the far edges may coincide, unlike for a point.
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(r.contains(Rect(5, 5, 6, 1)));
}

TEST(RectTest, IntersectionAndUnion)
{
    const Rect a(0, 0, 10, 10);
    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(Rect(20, 20, 1, 1)).isNull());
    // Sharing only the edge x = 10 gives a rect of width 0, empty but not null; rects truly apart
    // give null.
    const Rect touching = a.intersection(Rect(10, 0, 5, 5));
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(a.intersects(Rect(9, 9, 5, 5)));
    EXPECT_EQ(a.united(Rect(20, -5, 1, 1)), Rect(0, -5, 21, 15));
    // Null adds nothing to a union, so one can be built up starting from it.
    EXPECT_EQ(Rect::null().united(a), a);
    EXPECT_TRUE(Rect::null().intersection(a).isNull());
}

TEST(RectTest, IntegralRoundsOutwardsAndInsetCanVanish)
{
    EXPECT_EQ(Rect(0.5, 0.5, 1.2, 1.2).integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Rect(-0.5, -1.5, 1, 1).integral(), Rect(-1, -2, 2, 2));
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    // Standardized first to (-10, 0, 10, 10), then moved by 1 each way.
    EXPECT_EQ(Rect(0, 0, -10, 10).offsetBy(1, 1), Rect(-9, 1, 10, 10));
}

}  // namespace
