/*
 * Turns a time into a whole tick number counted from the fixed start.
 */
#include "Capture/StreamTickClock.h"

StreamTickClock::StreamTickClock(std::chrono::nanoseconds interval, TimePoint start)
    : m_interval(interval)
    , m_start(start)
{
}

qint64 StreamTickClock::advance(TimePoint now)
{
    const qint64 tick = (now - m_start) / m_interval;
    // From tick 2 to 5.4 intervals: tick 5, 2 missed.
    const qint64 missed = tick > m_tick + 1 ? tick - m_tick - 1 : 0;
    m_tick = tick;
    return missed;
}

StreamTickClock::TimePoint StreamTickClock::nextTick() const
{
    return m_start + (m_tick + 1) * m_interval;
}
