#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// The one way synchronous code waits for something a signal announces, where the caller cannot go on later
// instead (at quit, once the application's own event loop has ended): runs a local event loop of the calling
// thread until `done` holds or `bound` has passed, and tells whether `done` holds. `done` is looked at first and
// then only when `sender` emits `signal`, never at a pace: whatever makes it true must emit the signal.
template <typename Sender, typename Signal>
bool waitForSignal(const Sender* sender, Signal signal, std::chrono::milliseconds bound,
                   const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);  // a coarse one may end the wait before the bound
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    deadline.start(bound);
    loop.exec();
    return done();
}
