/*
 * Ends the whole process once no answer has been noted for the length of the bound. answered()
 * only stores the time, and the watching thread compares it whenever its wait runs out. Destroying
 * the object is the way to stop the watch.
 */
#include "Platform/Snapshot/ServerAnswerWatch.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

ServerAnswerWatch::ServerAnswerWatch(std::chrono::seconds bound)
    : m_bound(bound)
    , m_lastAnswer(std::chrono::steady_clock::now().time_since_epoch().count())
    , m_thread([this] { watch(); })
{
}

ServerAnswerWatch::~ServerAnswerWatch()
{
    {
        // Set under the lock, so that the thread cannot test the flag, miss the notification and
        // then sleep on.
        const std::lock_guard lock(m_lock);
        m_finished = true;
    }
    m_ended.notify_all();
    m_thread.join();
}

void ServerAnswerWatch::answered()
{
    // Relaxed order is enough, as no other data is passed along with the time.
    m_lastAnswer.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void ServerAnswerWatch::watch()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_lock);
    for (;;) {
        const Clock::time_point deadline
            = Clock::time_point(Clock::duration(m_lastAnswer.load(std::memory_order_relaxed))) + m_bound;
        if (m_ended.wait_until(lock, deadline, [this] { return m_finished; }))
            return;
        // Answers do not wake this thread, so the time is read again: with a bound of 10 seconds
        // and an answer at second 7, the wait that ends at 10 goes on to 17.
        if (Clock::now() < Clock::time_point(Clock::duration(m_lastAnswer.load(std::memory_order_relaxed))) + m_bound)
            continue;
        // The capturing threads may be blocked inside xcb: report from here and end the process at once.
        char message[128];
        const int length = std::snprintf(message, sizeof message,
            "{\"error\":\"capture failed: the X server has not answered for %d seconds\"}\n", int(m_bound.count()));
        if (length > 0 && ::write(STDERR_FILENO, message, size_t(length)) < 0)
            std::_Exit(1);
        // _Exit does not flush stdio, so text already printed would be lost without this.
        std::fflush(stdout);
        std::_Exit(1);
    }
}
