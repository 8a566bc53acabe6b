#pragma once

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Whether the work already queued on this thread's event loop has run: zero-delay timers and posted events are
// handled in the order they were queued, so a marker queued now comes after them. Each further turn queues the
// next marker from inside the previous one, so work that queues its own follow-up (a coroutine resumed by a
// zero-delay timer) gets those turns too. A check that something did NOT happen is made after this, not after a
// pause of some length.
inline bool queuedWorkRan(int turns = 4, int timeoutMs = 10000)
{
    struct Marker
    {
        int ran = 0;
        int turns = 0;
        void queue(const std::shared_ptr<Marker>& self)
        {
            QTimer::singleShot(0, [self] {
                if (++self->ran < self->turns)
                    self->queue(self);
            });
        }
    };
    const auto marker = std::make_shared<Marker>();
    marker->turns = turns;
    marker->queue(marker);
    return QTest::qWaitFor([&] { return marker->ran >= turns; }, timeoutMs);
}
