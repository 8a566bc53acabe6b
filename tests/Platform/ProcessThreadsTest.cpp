#include "Platform/ProcessThreads.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <pthread.h>

namespace {

// A thread named `name` that runs until `release` is fulfilled; returns once its name shows.
std::thread namedThread(const char* name, std::shared_future<void> release)
{
    std::promise<void> named;
    std::future<void> shown = named.get_future();
    std::thread thread([name, release, &named] {
        pthread_setname_np(pthread_self(), name);
        named.set_value();
        release.wait();
    });
    shown.wait();
    return thread;
}

TEST(ProcessThreadsTest, WaitsUntilEachThreadHasEndedAndNamesThoseThatRunOn)
{
    const QStringList others = ProcessThreads::othersThanCurrent();
    std::promise<void> endNow;
    std::promise<void> endLater;
    std::thread ending = namedThread("vx-ends", endNow.get_future().share());
    std::thread staying = namedThread("vx-stays", endLater.get_future().share());
    ASSERT_TRUE(ProcessThreads::othersThanCurrent().contains(QStringLiteral("vx-ends")));

    // Joined, the thread may still be listed for a moment: the wait ends with its end, long before the bound.
    endNow.set_value();
    ending.join();
    const std::chrono::milliseconds bound = std::chrono::minutes(2);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(ProcessThreads::othersAfterTheyEnd(bound, others + QStringList {QStringLiteral("vx-stays")}),
              QStringList());
    EXPECT_LT(waited.elapsed(), bound.count());

    // One that runs on is named once the bound has passed, and not before.
    waited.restart();
    EXPECT_EQ(ProcessThreads::othersAfterTheyEnd(std::chrono::milliseconds(300), others),
              QStringList {QStringLiteral("vx-stays")});
    EXPECT_GE(waited.elapsed(), 300);
    endLater.set_value();
    staying.join();
}

}  // namespace
