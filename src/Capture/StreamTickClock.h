#pragma once

#include <QtGlobal>

#include <chrono>

// The clock of a stream's ticks: tick k falls at start + k x interval. A tick reached late (a grab that took longer
// than an interval) is followed by the next one due, not by one for each tick it passed: those are frames asked for
// and never taken, and advance() counts them.
class StreamTickClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    StreamTickClock(std::chrono::nanoseconds interval, TimePoint start);

    // Moves to the tick due at `now` and returns how many ticks passed unused since the one before.
    qint64 advance(TimePoint now);
    // When the tick after the current one falls.
    TimePoint nextTick() const;
    std::chrono::nanoseconds interval() const { return m_interval; }

private:
    std::chrono::nanoseconds m_interval;
    TimePoint m_start;
    qint64 m_tick = -1;
};
