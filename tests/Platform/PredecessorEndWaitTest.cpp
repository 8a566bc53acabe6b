/*
 * Runs a real child process and checks what a PredecessorEndWait tells its callback: true once the
 * process has ended, false when the time bound passes first. The answer arrives through the event
 * loop, so each test runs the loop with qWaitFor until the optional is filled; an empty optional
 * means nothing was told yet.
 */
#include "Platform/PredecessorEndWait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A process that runs until its input is closed.
std::unique_ptr<QProcess> waitingProcess()
{
    auto process = std::make_unique<QProcess>();
    // Without arguments cat reads its input until end of file, so closing the write channel ends
    // it at a moment the test chooses.
    process->start(QStringLiteral("cat"), {});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

TEST(PredecessorEndWaitTest, EndsWhenTheProcessEndsAndNoLater)
{
    const auto process = waitingProcess();
    std::optional<bool> told;
    const std::chrono::milliseconds bound = std::chrono::minutes(2);
    QElapsedTimer waited;
    waited.start();
    new PredecessorEndWait(QString(), quint32(process->processId()), bound, [&told](bool ended) { told = ended; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(told) << "the process still runs";
    process->closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, int(bound.count())));
    EXPECT_TRUE(*told);
    EXPECT_LT(waited.elapsed(), bound.count()) << "woken by the end, not by the bound";
}

TEST(PredecessorEndWaitTest, GivesUpOnAProcessThatRunsOnOnceTheBoundHasPassed)
{
    const auto process = waitingProcess();
    std::optional<bool> told;
    QElapsedTimer waited;
    waited.start();
    new PredecessorEndWait(QString(), quint32(process->processId()), std::chrono::milliseconds(300),
                           [&told](bool ended) { told = ended; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 60000));
    EXPECT_FALSE(*told);
    EXPECT_GE(waited.elapsed(), 300);
    // QProcess kills a child that still runs when it is destroyed, so this one is ended and waited
    // for first.
    process->closeWriteChannel();
    process->waitForFinished();
}

TEST(PredecessorEndWaitTest, NothingToWaitForIsToldOnTheNextTurn)
{
    // No pid at all, and one above the largest Linux assigns (4194304): neither names a running
    // process, so both count as ended.
    for (const std::optional<quint32> pid : {std::optional<quint32>(), std::optional<quint32>(0x3fffffff)}) {
        std::optional<bool> told;
        new PredecessorEndWait(QString(), pid, std::chrono::minutes(2), [&told](bool ended) { told = ended; });
        EXPECT_FALSE(told) << "not from inside the constructor";
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 10000));
        EXPECT_TRUE(*told);
    }
}

}  // namespace
