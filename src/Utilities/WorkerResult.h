#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// What a piece of work on a worker thread produced: its value, or the exception it threw carried back to the
// awaiting thread as it was thrown, type and all. QFuture alone turns any exception that is not a QException
// into an unhandled-exception error.
template <typename T>
class WorkerResult
{
public:
    // Runs `work` here and keeps what it returns or throws.
    template <typename Work>
    static WorkerResult of(Work&& work)
    {
        WorkerResult result;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                result.m_value = true;
            } else {
                result.m_value.emplace(work());
            }
        } catch (...) {
            result.m_error = std::current_exception();
        }
        return result;
    }

    // The value, or the work's exception rethrown.
    T take()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_value);
    }

private:
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> m_value{};
    std::exception_ptr m_error;
};
