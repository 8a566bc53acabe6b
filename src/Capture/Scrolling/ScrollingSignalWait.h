#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <limits>
#include <memory>
#include <optional>

// Awaits a signal of `sender` (emitted on any thread; heard on the main thread) or the end of `limit` (none: the
// signal alone), whichever comes first. Whichever comes second finds the wait over and does nothing: a queued
// emission still on its way after the time ran out never resumes anything. `sender` must outlive the wait.
template <typename Sender>
class ScrollingSignalWait
{
    struct State
    {
        bool over = false;
        std::coroutine_handle<> waiter;
        QMetaObject::Connection connection;
    };

public:
    ScrollingSignalWait(Sender* sender, void (Sender::*signal)(), std::optional<std::chrono::milliseconds> limit)
        : m_sender(sender)
        , m_signal(signal)
        , m_limit(limit)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_state->waiter = waiter;
        const auto wake = [state = m_state] {
            if (state->over)
                return;
            state->over = true;
            QObject::disconnect(state->connection);
            state->waiter.resume();
        };
        m_state->connection = QObject::connect(m_sender, m_signal, m_sender, wake, Qt::QueuedConnection);
        // A limit beyond the timer's range wakes early; the waiter looks again and waits on.
        if (m_limit)
            QTimer::singleShot(std::clamp(*m_limit, std::chrono::milliseconds(0),
                                          std::chrono::milliseconds(std::numeric_limits<int>::max())),
                               m_sender, wake);
    }
    void await_resume() const noexcept {}

private:
    Sender* m_sender;
    void (Sender::*m_signal)();
    std::optional<std::chrono::milliseconds> m_limit;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
