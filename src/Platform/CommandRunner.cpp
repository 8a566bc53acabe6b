/*
 * Runs a program as a child process and folds the ways it can end into one Result. Never started
 * gives started false; a timeout or crash gives started true with exitCode -1, so succeeded() is
 * false for each.
 */
#include "Platform/CommandRunner.h"

#include <QProcess>

namespace {

constexpr int kRunTimeoutMs = 3000;

class ProcessCommandRunner : public CommandRunner
{
public:
    Result run(const QString& program, const QStringList& arguments) override
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(kRunTimeoutMs))
            return {};
        // Each wait has its own limit, so a call can block for about 9 seconds: start, finish,
        // then the wait after kill().
        if (!process.waitForFinished(kRunTimeoutMs)) {
            // Our own child only, ended through its QProcess.
            process.kill();
            process.waitForFinished(kRunTimeoutMs);
            return {true, -1, {}};
        }
        const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {true, exitCode, QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed()};
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

}  // namespace

std::unique_ptr<CommandRunner> CommandRunner::processes()
{
    return std::make_unique<ProcessCommandRunner>();
}
