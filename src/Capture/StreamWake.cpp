/*
 * Waits on one condition variable for a deadline, a noted picture or the stop token.
 */
#include "Capture/StreamWake.h"

StreamWake::StreamWake(std::stop_token stop)
    : m_stop(std::move(stop))
{
}

bool StreamWake::stopRequested() const
{
    return m_stop.stop_requested();
}

void StreamWake::notePicture()
{
    {
        std::lock_guard lock(m_mutex);
        m_pictureArrived = true;
    }
    m_wake.notify_all();
}

bool StreamWake::sleepUntil(TimePoint deadline)
{
    std::unique_lock lock(m_mutex);
    // The predicate stays false, so a noted picture does not cut this sleep short.
    m_wake.wait_until(lock, m_stop, deadline, [] { return false; });
    return !m_stop.stop_requested();
}

bool StreamWake::awaitPicture(TimePoint deadline)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_until(lock, m_stop, deadline, [this] { return m_pictureArrived; });
    // Several pictures noted before this point count as one.
    m_pictureArrived = false;
    return !m_stop.stop_requested();
}
