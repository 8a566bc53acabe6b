#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// Runs synchronous work on a background pool and awaits it without blocking the caller's thread.
// Exceptions of the work reach the awaiting caller unchanged (QFuture alone would wrap them).
namespace DetachedTask {

enum class Priority {
    utility,        // file writing: yields to interactive work
    userInitiated,  // work the user is waiting for, such as clipboard encoding
};

QThreadPool* pool(Priority priority);

template <typename T>
QCoro::Task<T> run(Priority priority, std::function<T()> work)
{
    struct Outcome {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
        std::exception_ptr error;
    };
    // Named locals instead of temporaries inside the co_await expression: g++ 12 destroys such temporaries
    // twice.
    auto body = [work = std::move(work)]() {
        Outcome result;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                result.value = true;
            } else {
                result.value = work();
            }
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    };
    QFuture<Outcome> future = QtConcurrent::run(pool(priority), std::move(body));
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome.value);
}

}  // namespace DetachedTask
