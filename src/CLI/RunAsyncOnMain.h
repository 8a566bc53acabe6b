#pragma once

#include "CLI/VellumixCLI.h"

#include <QCoroTask>
#include <QEventLoop>

#include <functional>
#include <optional>

// Awaits `operation` on the main thread: the task runs while the main loop spins, and the loop is spun again
// after every return until the task has stored its result, since the loop may return for other reasons. The
// caller makes sure the application exists (VellumixCLI::ensureApplication).
template <typename T>
T runAsyncOnMain(const std::function<QCoro::Task<T>()>& operation)
{
    std::optional<T> box;
    QEventLoop loop;
    auto body = [&]() -> QCoro::Task<> {
        box = co_await operation();
        loop.quit();
    };
    auto task = body();
    while (!box.has_value())
        loop.exec();
    return std::move(*box);
}
