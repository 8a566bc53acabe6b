#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QEventLoop>

#include <chrono>
#include <functional>

// A virtual clock for loops that pause through an injected sleep: every pause moves the clock forward at once
// and yields to the event loop, so concurrent loops interleave in order without real waiting.
class VirtualTime
{
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point now() const { return m_now; }
    std::function<Clock::time_point()> clock()
    {
        return [this] { return m_now; };
    }
    std::function<QCoro::Task<>(quint64)> sleep()
    {
        return [this](quint64 nanoseconds) -> QCoro::Task<> {
            m_now += std::chrono::nanoseconds(nanoseconds);
            ++m_pauses;
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
    }
    // A pause that ends only once someone else has moved the clock past its end (a loop that owns the clock,
    // such as a polling loop that calls advance() between polls).
    std::function<QCoro::Task<>(quint64)> sleepUntilAdvanced()
    {
        return [this](quint64 nanoseconds) -> QCoro::Task<> {
            const Clock::time_point deadline = m_now + std::chrono::nanoseconds(nanoseconds);
            ++m_pauses;
            while (m_now < deadline)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
    }
    // For an owner loop and loops beside it sharing one sleep: pauses of exactly `ownerInterval` move the clock
    // (the owner's polling pauses), every other pause waits for the clock to pass its end. So a loop beside the
    // owner sees every poll that falls into its pause completed, whatever the polls wait for.
    std::function<QCoro::Task<>(quint64)> sleepDrivenBy(quint64 ownerInterval)
    {
        return [this, ownerInterval](quint64 nanoseconds) -> QCoro::Task<> {
            ++m_pauses;
            if (nanoseconds == ownerInterval) {
                m_now += std::chrono::nanoseconds(nanoseconds);
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                co_return;
            }
            const Clock::time_point deadline = m_now + std::chrono::nanoseconds(nanoseconds);
            while (m_now < deadline)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
    }
    int pauses() const { return m_pauses; }

    // Spins the event loop, waiting for events (also from other threads), until `done` holds.
    static void runUntilDone(const std::function<bool()>& done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    void advance(std::chrono::nanoseconds span) { m_now += span; }

    // Spins the event loop until `done` holds, `maximumPauses` pauses have passed or nothing runs any more;
    // returns `done()`.
    bool runUntil(const std::function<bool()>& done, int maximumPauses = 100000)
    {
        const int limit = m_pauses + maximumPauses;
        int idleTurns = 0;
        while (!done() && m_pauses < limit && idleTurns < 1000) {
            const int before = m_pauses;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            idleTurns = m_pauses == before ? idleTurns + 1 : 0;
        }
        return done();
    }

private:
    Clock::time_point m_now{};
    int m_pauses = 0;
};
