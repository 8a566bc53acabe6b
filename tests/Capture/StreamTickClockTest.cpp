#include "Capture/StreamTickClock.h"

#include <gtest/gtest.h>

#include <vector>

// Tick k falls at k intervals after the start; a tick reached late skips the ticks it passed, and counts them.
TEST(StreamTickClockTest, CountsTheTicksALateReadPassed)
{
    using namespace std::chrono_literals;
    const StreamTickClock::TimePoint start {};
    StreamTickClock clock(10ms, start);
    struct Step {
        std::chrono::milliseconds at;
        qint64 missed;
        std::chrono::milliseconds nextTick;
    };
    const std::vector<Step> steps {
        {0ms, 0, 10ms}, {12ms, 0, 20ms}, {20ms, 0, 30ms}, {55ms, 2, 60ms}, {59ms, 0, 60ms}, {60ms, 0, 70ms},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(clock.advance(start + step.at), step.missed) << step.at.count();
        EXPECT_EQ(clock.nextTick(), start + step.nextTick) << step.at.count();
    }
}
