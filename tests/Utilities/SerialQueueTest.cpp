#include "Utilities/SerialQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(SerialQueueTest, BlocksRunInOrderOnTheQueuesOwnThread)
{
    SerialQueue queue(QStringLiteral("ordered"));
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        queue.async([&order, i] { order.push_back(i); });
    QThread* ranOn = nullptr;
    queue.sync([&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2, 3, 4}));
    EXPECT_EQ(ranOn, queue.thread());
    EXPECT_NE(ranOn, QThread::currentThread());
}

// A stream's frames hold their queue: the last of them may be let go by a block running on that very queue.
TEST(SerialQueueTest, TheLastOwnerMayLetGoFromABlockOnTheQueue)
{
    auto queue = std::make_shared<SerialQueue>(QStringLiteral("released from inside"));
    QPointer<QThread> thread = queue->thread();
    QSemaphore released;
    std::weak_ptr<SerialQueue> watch = queue;
    queue->async([owner = std::move(queue), &released]() mutable {
        owner.reset();
        released.release();
    });
    ASSERT_TRUE(released.tryAcquire(1, 5000));
    EXPECT_TRUE(watch.expired());
    // The thread ends by itself and its object goes with the next turn of this thread's event loop.
    QElapsedTimer timer;
    timer.start();
    while (thread && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(thread.isNull());
}
