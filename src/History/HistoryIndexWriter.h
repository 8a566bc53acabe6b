#pragma once

#include "History/CaptureArtifactDirectory.h"
#include "History/CaptureHistoryIndex.h"
#include "Utilities/DetachedTask.h"

#include <QCoroTask>

#include <memory>
#include <mutex>

// Writes the history's "index.json", either at once on the calling thread or as work on the file-writing pool
// (so that an admission never waits for the disk's flush on the GUI thread), and never lets an older snapshot
// replace a newer one: each write takes a ticket when it is asked for, writes reach the disk one at a time, and
// a write whose ticket is older than the last one written is skipped.
//
// A write at once waits only while a background write is on its way to the disk. Ask on the main thread; the
// background work holds copies of everything it touches, so it may outlive the writer.
class HistoryIndexWriter
{
public:
    // `pool` (WorkerPools::fileWriting()) must outlive the writer's work.
    HistoryIndexWriter(CaptureArtifactDirectory storage, QThreadPool& pool)
        : m_storage(std::move(storage))
        , m_pool(&pool)
    {
    }

    void writeNow(const CaptureHistoryIndex& index) { writeInOrder(*m_order, m_storage, index, ++m_nextTicket); }

    // Finishes when the snapshot is on disk, or was skipped because a newer one was written first, with
    // nothing; or with why the write failed. `before` runs first in the same trip to the pool (file removals the
    // snapshot already reflects).
    QCoro::Task<QString> writeInBackground(CaptureHistoryIndex index, std::function<void()> before = {})
    {
        const quint64 ticket = ++m_nextTicket;
        std::function<QString()> work = [order = m_order, storage = m_storage, index = std::move(index), ticket,
                                         before = std::move(before)]() {
            if (before)
                before();
            return writeInOrder(*order, storage, index, ticket);
        };
        co_return co_await DetachedTask::run<QString>(*m_pool, std::move(work));
    }

private:
    struct WriteOrder
    {
        std::mutex writing;
        quint64 lastWrittenTicket = 0;
    };

    static QString writeInOrder(WriteOrder& order, const CaptureArtifactDirectory& storage,
                                const CaptureHistoryIndex& index, quint64 ticket)
    {
        const std::lock_guard<std::mutex> lock(order.writing);
        if (ticket < order.lastWrittenTicket)
            return {};
        order.lastWrittenTicket = ticket;
        return storage.persist(index);
    }

    CaptureArtifactDirectory m_storage;
    QThreadPool* m_pool;
    std::shared_ptr<WriteOrder> m_order = std::make_shared<WriteOrder>();
    quint64 m_nextTicket = 0;
};
