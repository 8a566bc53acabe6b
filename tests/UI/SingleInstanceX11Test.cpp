/*
 * Starts the real application as child processes and judges them by who owns its name on the
 * session bus. A test launches one or two processes, polls ownerPid() until the expected pid
 * appears, then ends the survivor over the bus and reads exit codes. The link test turns this
 * round: the test process claims the name itself and a child hands its link over. The name is
 * shared by the whole session, so a process left running would disturb the test that follows.
 */
#include "Platform/BundleInfo.h"
#include "Platform/SessionBusInstance.h"
#include "support/ProcessRunner.h"
#include "support/QueuedWork.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QProcess> launch(const QStringList& arguments = {},
                                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // The caller owns the process, and destroying a QProcess kills a child that still runs, so the
    // pointer must be kept for as long as the instance is needed.
    auto process = std::make_unique<QProcess>();
    process->setProgram(ProcessRunner::vellumixPath());
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

// The pid of the process that owns the application's bus name, 0 when none does.
qint64 ownerPid()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // Two questions to the bus: the name gives its owner's unique connection name, and that gives
    // the pid. An owner that leaves between the two also comes out as 0.
    const QDBusReply<QString> owner = bus->serviceOwner(BundleInfo::identifier);
    if (!owner.isValid())
        return 0;
    const QDBusReply<uint> pid = bus->servicePid(owner.value());
    return pid.isValid() ? pid.value() : 0;
}

bool ends(QProcess& process, int timeoutMs = 10000)
{
    // Waiting this way keeps the test's own event loop turning, which the link test needs to
    // answer the child's call while the child is still running.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

void askToQuit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(BundleInfo::identifier, "/app/vellumix/Vellumix",
                                                       "org.freedesktop.Application", "ActivateAction");
    // ActivateAction takes the action's name, its parameters and the platform data; the last two
    // are empty but must be sent for the signature to match. The reply is not looked at, so
    // callers wait for the process to end.
    call << QString("quit") << QVariantList() << QVariantMap();
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

TEST(SingleInstanceX11Test, TheNewerLaunchReplacesTheRunningInstance)
{
    const auto first = launch();
    // The first instance must own the name before the second starts, or this would be the race of
    // the next test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPid() == first->processId(); }, 10000));
    const auto second = launch();
    ASSERT_TRUE(ends(*first)) << "the older instance quits";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownerPid() == second->processId(); }, 15000));
    EXPECT_EQ(second->state(), QProcess::Running);

    askToQuit();
    ASSERT_TRUE(ends(*second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(ownerPid(), 0);
}

TEST(SingleInstanceX11Test, TwoLaunchesMillisecondsApartLeaveExactlyOne)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto first = launch();
        QThread::msleep(5);
        const auto second = launch();
        // With launches this close either one may lose, so the test accepts both outcomes and
        // works out afterwards which it was.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning;
        }, 10000)) << "one of them ends";
        // The survivor holds the name on the bus, serving as the one instance.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // An ended QProcess has pid 0, the same value as no owner, so a match counts only for
            // a nonzero owner and a running process.
            const qint64 owner = ownerPid();
            return owner != 0
                && ((owner == first->processId() && first->state() == QProcess::Running)
                    || (owner == second->processId() && second->state() == QProcess::Running));
        }, 15000)) << "the other one holds the name";
        const bool firstRuns = first->state() == QProcess::Running;
        const bool secondRuns = second->state() == QProcess::Running;
        ASSERT_NE(firstRuns, secondRuns) << "exactly one instance runs";
        QProcess& ended = firstRuns ? *second : *first;
        EXPECT_EQ(ended.exitCode(), 0);
        EXPECT_EQ(ownerPid(), (firstRuns ? first : second)->processId());
        askToQuit();
        EXPECT_TRUE(ends(firstRuns ? *first : *second));
    }
}

TEST(SingleInstanceX11Test, ALinkLaunchHandsTheLinkToTheRunningInstanceAndEnds)
{
    // The test process plays the running instance, so it must hold the name before the link is
    // launched.
    SessionBusInstance instance(BundleInfo::identifier);
    ASSERT_TRUE(instance.claim());
    QSignalSpy opened(&instance, &SessionBusInstance::openRequested);
    QSignalSpy lost(&instance, &SessionBusInstance::nameLost);

    const auto linkLaunch = launch({"vellumix://capture-area?x=1&y=2&width=30&height=40"});
    ASSERT_TRUE(ends(*linkLaunch));
    EXPECT_EQ(linkLaunch->exitCode(), 0);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toStringList(),
              QStringList{"vellumix://capture-area?x=1&y=2&width=30&height=40"});
    // A loss of the name would have come from the bus before its answer about the owner.
    EXPECT_EQ(ownerPid(), QCoreApplication::applicationPid());
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(lost.count(), 0) << "a link launch never replaces the instance";
    EXPECT_TRUE(instance.ownsName());
}

}  // namespace
