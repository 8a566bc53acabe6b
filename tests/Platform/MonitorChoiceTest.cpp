/*
 * Checks how one monitor is picked from a list by index, by point or as the primary. Each case
 * pairs a list and a request with the expected answer, which is either a position in that list or
 * the reason for failing. Indexes and positions are different numbers: an index counts with the
 * flagged monitors first, while the answer refers to the list as it was passed in. The last test
 * checks that ordering by itself.
 */
#include "Platform/MonitorChoice.h"

#include <gtest/gtest.h>

#include <vector>

// Named, so that the directive below reaches no other test file compiled in the same batch.
namespace MonitorChoiceTesting {

using namespace MonitorChoice;

// Two 960 x 1080 monitors side by side, the right one primary, and a third below the left one with a gap.
const Monitor left{0, 0, 960, 1080, false};
const Monitor right{960, 0, 960, 1080, true};
// Leaves the rows from 1080 to 1199 uncovered, which the case of the point in the gap relies on.
const Monitor below{0, 1200, 800, 600, false};
// The primary sits at position 1, so that an index and the position it leads to differ: index 0
// gives position 1 and index 1 gives position 0.
const std::vector<Monitor> three{left, right, below};

struct MonitorChoiceCase
{
    const char* what;
    std::vector<Monitor> monitors;
    // Holds one of AtIndex, AtPoint or Primary.
    Request request;
    // Either a Failure or a Chosen with the position. The second value of Chosen is true when more
    // than one monitor holds the point, and is expected false elsewhere.
    Choice expected;
};

class MonitorChoiceTest : public ::testing::TestWithParam<MonitorChoiceCase>
{
};

TEST_P(MonitorChoiceTest, ChoosesAsTheScreenListOrders)
{
    const MonitorChoiceCase& c = GetParam();
    // Left and top edges belong to a monitor, right and bottom edges do not: x = 960 falls to the
    // right monitor, 959.5 to the left one, and 1920 to none. The same rule leaves a monitor of
    // zero size without any point. Where monitors overlap, the flagged one wins, or else the first
    // in the list. An empty list gives noMonitors for each kind of request, before an index or a
    // point is judged.
    EXPECT_EQ(MonitorChoice::choose(c.monitors, c.request), c.expected) << c.what;
}

// Indexes count in screen-list order (the primary first) and answer with the position in the list as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorChoiceTest,
    ::testing::Values(
        MonitorChoiceCase{"index 0 is the primary", three, AtIndex{0}, Chosen{1}},
        MonitorChoiceCase{"index 1 is the first of the others", three, AtIndex{1}, Chosen{0}},
        MonitorChoiceCase{"the last index", three, AtIndex{2}, Chosen{2}},
        MonitorChoiceCase{"an index past the end", three, AtIndex{3}, Failure::indexOutOfRange},
        MonitorChoiceCase{"a negative index", three, AtIndex{-1}, Failure::indexOutOfRange},
        MonitorChoiceCase{"an index far past any list", three, AtIndex{INT64_MAX}, Failure::indexOutOfRange},
        MonitorChoiceCase{"no monitors, by index", {}, AtIndex{0}, Failure::noMonitors},
        MonitorChoiceCase{"no monitors, by point", {}, AtPoint{0, 0}, Failure::noMonitors},
        MonitorChoiceCase{"no monitors, the primary", {}, Primary{}, Failure::noMonitors},
        MonitorChoiceCase{"the flagged primary", three, Primary{}, Chosen{1}},
        MonitorChoiceCase{"no primary flagged: the first", {left, below}, Primary{}, Chosen{0}},
        MonitorChoiceCase{"two flagged: the first of them", {left, right, {0, 1200, 800, 600, true}}, Primary{},
                          Chosen{1}},
        MonitorChoiceCase{"two flagged: they lead the list in their order", {left, right, {0, 1200, 800, 600, true}},
                          AtIndex{1}, Chosen{2}},
        MonitorChoiceCase{"a point inside", three, AtPoint{1500, 500}, Chosen{1}},
        MonitorChoiceCase{"the shared edge belongs to the right one", three, AtPoint{960, 0}, Chosen{1}},
        MonitorChoiceCase{"the last pixel before the shared edge", three, AtPoint{959.5, 1079}, Chosen{0}},
        MonitorChoiceCase{"the top-left corner", three, AtPoint{0, 0}, Chosen{0}},
        MonitorChoiceCase{"the outer right edge is outside", three, AtPoint{1920, 500}, Failure::noMonitorAtPoint},
        MonitorChoiceCase{"the outer bottom edge is outside", three, AtPoint{1500, 1080}, Failure::noMonitorAtPoint},
        MonitorChoiceCase{"in the gap between monitors", three, AtPoint{100, 1100}, Failure::noMonitorAtPoint},
        MonitorChoiceCase{"left of every monitor", three, AtPoint{-1, 10}, Failure::noMonitorAtPoint},
        MonitorChoiceCase{"a monitor of no size holds nothing", {{0, 0, 0, 0, true}}, AtPoint{0, 0},
                          Failure::noMonitorAtPoint},
        MonitorChoiceCase{"overlapping monitors: the primary, flagged", {left, {0, 0, 1920, 1080, true}},
                          AtPoint{100, 100}, Chosen{1, true}},
        MonitorChoiceCase{"overlapping monitors: the first, flagged", {left, {0, 0, 1920, 1080, false}},
                          AtPoint{100, 100}, Chosen{0, true}},
        MonitorChoiceCase{"overlapping monitors away from the overlap", {left, {0, 0, 1920, 1080, false}},
                          AtPoint{1500, 100}, Chosen{1, false}},
        MonitorChoiceCase{"points between device pixels (scaled frames)", {{0, 0, 960.5, 540, true}, {960.5, 0, 960, 540}},
                          AtPoint{960.25, 10}, Chosen{0}}));

TEST(MonitorChoiceOrderTest, PutsTheFlaggedFirstAndKeepsTheRestInOrder)
{
    // Entry i is the list position of the monitor with index i. Only flagged monitors move to the
    // front; left and below keep their order behind the primary.
    EXPECT_EQ(screenListOrder(three), (std::vector<std::size_t>{1, 0, 2}));
    // With no monitor flagged the order is that of the list.
    EXPECT_EQ(screenListOrder({left, below}), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(screenListOrder({}), std::vector<std::size_t>{});
}

}  // namespace MonitorChoiceTesting
