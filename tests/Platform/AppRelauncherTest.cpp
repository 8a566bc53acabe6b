#include "Platform/AppRelauncher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Whether a process has a child process now.
bool hasChild(qint64 pid)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so it is read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            return true;
    }
    return false;
}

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

    // A process that lives until its input ends.
    QProcess waitedFor;
    waitedFor.start("cat", {});
    ASSERT_TRUE(waitedFor.waitForStarted());
    const AppRelauncher::Command command = AppRelauncher::command(waitedFor.processId(), program);
    QProcess shell;
    shell.start(command.program, command.arguments);
    ASSERT_TRUE(shell.waitForStarted());
    // The shell pauses between looks at the pid: a pause of its own shows it found the pid alive and waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasChild(shell.processId()); }, 10000));
    EXPECT_FALSE(QFile::exists(marker)) << "the program runs only after the pid has ended";
    waitedFor.closeWriteChannel();
    ASSERT_TRUE(waitedFor.waitForFinished(10000));
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(marker));
}

}  // namespace
