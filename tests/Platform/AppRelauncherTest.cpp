#include "Platform/AppRelauncher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The relaunch shell waits for the given pid, then runs a path with blanks, quotes and "$" as one program.
TEST(AppRelauncherTest, WaitsForThePidThenRunsThePathAsGiven)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/it's a \"folder\" $HOME `x`";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/relaunched";
    const QString marker = dir.path() + "/marker";
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess waitedFor;
    waitedFor.start("sleep", {"1"});
    ASSERT_TRUE(waitedFor.waitForStarted());
    const AppRelauncher::Command command = AppRelauncher::command(waitedFor.processId(), program);
    QProcess shell;
    shell.start(command.program, command.arguments);
    ASSERT_TRUE(shell.waitForStarted());
    QTest::qWait(400);
    EXPECT_FALSE(QFile::exists(marker)) << "the program runs only after the pid has ended";
    ASSERT_TRUE(waitedFor.waitForFinished(5000));
    ASSERT_TRUE(shell.waitForFinished(5000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(marker));
}

}  // namespace
