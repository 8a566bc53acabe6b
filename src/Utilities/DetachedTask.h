#pragma once

#include "Utilities/PoolThreadName.h"
#include "Utilities/WorkerResult.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

// Runs synchronous work on a worker pool of the mode's owner (WorkerPools) and awaits it without blocking the
// caller's thread; the thread is named after the pool. Exceptions of the work reach the awaiting caller as they were thrown.
namespace DetachedTask {

template <typename T>
QCoro::Task<T> run(QThreadPool& pool, std::function<T()> work)
{
    // Named locals instead of temporaries inside the co_await expression: g++ 12 destroys such temporaries
    // twice.
    auto body = namedAfter(pool, [work = std::move(work)]() { return WorkerResult<T>::of(work); });
    QFuture<WorkerResult<T>> future = QtConcurrent::run(&pool, std::move(body));
    WorkerResult<T> result = co_await future;
    co_return result.take();
}

}  // namespace DetachedTask
