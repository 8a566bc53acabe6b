/*
 * Exercises the worker pools with real threads: draining waits for running work, gives up after a
 * bound, and errors thrown by the work come back to the waiter with their own type. Semaphores fix
 * the order of events where a test depends on it, so the sleeps only lengthen the work or space
 * out polling.
 */
#include "Storage/BackgroundImageWriter.h"
#include "Utilities/CancellationError.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

QImage smallImage()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A failure of our own kind, to see that it crosses the thread boundary as itself.
struct DiskGone : std::runtime_error
{
    explicit DiskGone(int errorCode)
        : std::runtime_error("disk gone")
        , code(errorCode)
    {
    }
    int code;
};

TEST(WorkerPoolsTest, DrainingWaitsForASaveThatHasStarted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("slow.png");
    QSemaphore started;
    WorkerPools pools;
    const BackgroundImageWriter writer(pools.fileWriting(), [&started](const QImage& image, const QString& target,
                                                                        const ImageFormat& format) {
        started.release();
        // Keeps the write unfinished when drain is called, so a drain that did not wait would
        // leave no complete picture to read back.
        QThread::msleep(300);  // a slow disk
        BackgroundImageWriter::defaultWrite(image, target, format);
    });
    // Started and never awaited, as a save is when the user quits right after it.
    QCoro::Task<> saving = writer.write(smallImage(), path, ImageFormat::png());
    // Waits until a pool thread is inside the write. Without this, drain could run before the save
    // had begun, which is a different case.
    started.acquire();
    EXPECT_TRUE(pools.drain());
    EXPECT_EQ(QImage(path).size(), QSize(16, 16));
}

TEST(WorkerPoolsTest, DrainingGivesUpOnWorkThatOutlivesTheBound)
{
    // Shared with the stuck work, which ends only after this test has let the pools go.
    struct Stuck {
        QSemaphore release;
        std::atomic<bool> finished = false;
    };
    // The work's lambda holds its own copy of this pointer, so the semaphore and the flag outlive
    // whichever side finishes first.
    const auto state = std::make_shared<Stuck>();
    {
        WorkerPools pools;
        std::function<void()> stuck = [state] {
            state->release.acquire();
            state->finished = true;
        };
        QCoro::Task<> running = DetachedTask::run<void>(pools.userInitiated(), std::move(stuck));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(pools.drain(std::chrono::milliseconds(100)));
        // Far above the 100 ms bound, to allow for a busy machine while still catching a drain
        // that waits for the work itself.
        EXPECT_LT(clock.elapsed(), 5000);
    }  // the pools go without waiting for the stuck work
    // Nothing has released the semaphore yet, so the work must still be blocked, which proves that
    // the pools' destruction did not wait for it.
    EXPECT_FALSE(state->finished);
    state->release.release();
    QElapsedTimer clock;
    clock.start();
    while (!state->finished && clock.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_TRUE(state->finished);
}

TEST(WorkerPoolsTest, ErrorsOfTheWorkReachTheWaiterAsThemselves)
{
    WorkerPools pools;
    std::function<int()> failing = [] () -> int { throw DiskGone(28); };
    try {
        // Reaching the next line means nothing was thrown. Catching DiskGone and checking its code
        // shows that the error was not reduced to its runtime_error base on the way.
        waitForTask(DetachedTask::run<int>(pools.fileWriting(), std::move(failing)));
        FAIL() << "expected the work's error";
    } catch (const DiskGone& error) {
        EXPECT_EQ(error.code, 28);
    }
    std::function<void()> cancelled = [] { throw CancellationError(); };
    EXPECT_THROW(waitForTask(DetachedTask::run<void>(pools.userInitiated(), std::move(cancelled))), CancellationError);
    std::function<QString()> answering = [] { return QStringLiteral("done"); };
    EXPECT_EQ(waitForTask(DetachedTask::run<QString>(pools.recognition(), std::move(answering))), "done");
}

}  // namespace
