/*
 * Starts a detached shell that waits for this process's pid, then queues the application's quit.
 */
#include "Platform/AppRelauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace AppRelauncher {

Command command(qint64 pid, const QString& executable)
{
    // The second `sh` becomes $0, which makes the pid $1 and the path $2; `kill -0` sends no
    // signal, it only tests the pid.
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; exec \"$2\""),
             QStringLiteral("sh"), QString::number(pid), executable}};
}

void relaunch()
{
    // The running binary itself, also when it was started through a link.
    QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (executable.isEmpty())
        executable = QCoreApplication::applicationFilePath();
    const Command relaunch = command(QCoreApplication::applicationPid(), executable);
    QProcess::startDetached(relaunch.program, relaunch.arguments);
    // Queued, so the caller returns before the event loop is told to quit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace AppRelauncher
