#pragma once

#include <QObject>
#include <QPointer>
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
        // Stopped and deleted as soon as the wait is over: a wait that the signal ends leaves no timer pending.
        QPointer<QTimer> timer;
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
            if (state->timer) {
                state->timer->stop();
                state->timer->deleteLater();
            }
            state->waiter.resume();
        };
        m_state->connection = QObject::connect(m_sender, m_signal, m_sender, wake, Qt::QueuedConnection);
        if (m_limit) {
            // Made on the sender's thread and gone with it. A limit beyond the timer's range wakes early; the
            // waiter looks again and waits on.
            m_state->timer = new QTimer(m_sender);
            m_state->timer->setSingleShot(true);
            QObject::connect(m_state->timer, &QTimer::timeout, m_sender, wake);
            m_state->timer->start(std::clamp(*m_limit, std::chrono::milliseconds(0),
                                             std::chrono::milliseconds(std::numeric_limits<int>::max())));
        }
    }
    void await_resume() const noexcept {}

private:
    Sender* m_sender;
    void (Sender::*m_signal)();
    std::optional<std::chrono::milliseconds> m_limit;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
