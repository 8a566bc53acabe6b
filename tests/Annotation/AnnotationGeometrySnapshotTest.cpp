/*
 * Sets out when two geometry snapshots count as equal. A snapshot holds one kind of geometry, and
 * snapshots of different kinds are unequal even with the same numbers. A move snapshot adds a
 * shape's id, and both parts have to match.
 */
#include "Annotation/Editing/AnnotationGeometrySnapshot.h"

#include <gtest/gtest.h>

namespace {

using Snapshot = AnnotationGeometrySnapshot;

TEST(AnnotationGeometrySnapshotTest, EqualityRules)
{
    struct Case
    {
        const char* name;
        Snapshot a;
        Snapshot b;
        bool equal;
    };
    // Rectangles are compared after normalising: (10, 10, -10, -10) covers 0 to 10 both ways and
    // equals (0, 0, 10, 10). Points are compared in order, so a segment or stroke in reverse is a
    // different one, and a missing text width differs from a given one.
    const Case cases[] = {
        {"same segment", Snapshot::segment({1, 2}, {3, 4}), Snapshot::segment({1, 2}, {3, 4}), true},
        {"swapped segment", Snapshot::segment({1, 2}, {3, 4}), Snapshot::segment({3, 4}, {1, 2}), false},
        {"rects compare normalised", Snapshot::rect({10, 10, -10, -10}), Snapshot::rect({0, 0, 10, 10}), true},
        {"different rects", Snapshot::rect({0, 0, 10, 10}), Snapshot::rect({0, 0, 10, 11}), false},
        {"same centre", Snapshot::number({1, 1}), Snapshot::number({1, 1}), true},
        {"text widths absent", Snapshot::text({1, 1}, std::nullopt), Snapshot::text({1, 1}, std::nullopt), true},
        {"text width absent vs present", Snapshot::text({1, 1}, std::nullopt), Snapshot::text({1, 1}, 100), false},
        {"text widths differ", Snapshot::text({1, 1}, 90), Snapshot::text({1, 1}, 100), false},
        {"same freehand", Snapshot::freehand({{0, 0}, {1, 1}}), Snapshot::freehand({{0, 0}, {1, 1}}), true},
        {"freehand reordered", Snapshot::freehand({{0, 0}, {1, 1}}), Snapshot::freehand({{1, 1}, {0, 0}}), false},
        {"freehand one point more", Snapshot::freehand({{0, 0}, {1, 1}}), Snapshot::freehand({{0, 0}, {1, 1}, {1, 1}}), false},
        {"different cases", Snapshot::number({1, 2}), Snapshot::text({1, 2}, std::nullopt), false},
        {"segment vs rect", Snapshot::segment({0, 0}, {0, 0}), Snapshot::rect({0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Checked both ways round, since equality must not depend on the order of the operands.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

TEST(AnnotationGeometrySnapshotTest, MoveSnapshotsCompareIdAndGeometry)
{
    const QUuid id = QUuid::createUuid();
    // The inner parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((AnnotationMoveSnapshot{id, Snapshot::number({1, 1})}), (AnnotationMoveSnapshot{id, Snapshot::number({1, 1})}));
    EXPECT_NE((AnnotationMoveSnapshot{id, Snapshot::number({1, 1})}), (AnnotationMoveSnapshot{id, Snapshot::number({1, 2})}));
    EXPECT_NE((AnnotationMoveSnapshot{id, Snapshot::number({1, 1})}),
              (AnnotationMoveSnapshot{QUuid::createUuid(), Snapshot::number({1, 1})}));
}

}  // namespace
