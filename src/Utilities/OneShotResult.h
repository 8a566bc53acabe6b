#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A value delivered once to one waiting coroutine, like a checked continuation: the first deliver() wins and
// later ones are ignored. The waiter is resumed from the event loop, never from inside deliver(), so whoever
// delivers (a window being torn down, a destructor) finishes first. The state is shared, so the waiter is
// resumed even when the object that delivered is gone by then. Main thread.
template <typename T>
class OneShotResult
{
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    OneShotResult() : m_state(std::make_shared<State>()) {}

    bool isDelivered() const { return m_state->value.has_value(); }

    // True when this call delivered the value.
    bool deliver(T value)
    {
        if (m_state->value)
            return false;
        m_state->value = std::move(value);
        if (const std::coroutine_handle<> waiter = std::exchange(m_state->waiter, {})) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
        return true;
    }

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
        T await_resume() { return std::move(*state->value); }
    };

    // One waiter at a time.
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    std::shared_ptr<State> m_state;
};
