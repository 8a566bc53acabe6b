/*
 * Starts a child process, waits for it within a time limit and gathers its exit code and output.
 * run() blocks this thread meanwhile; the variant for programs that look at the screen alternates
 * event handling with short waits.
 */
#include "ProcessRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

QString ProcessRunner::vellumixPath()
{
    return QStringLiteral(VELLUMIX_BIN);
}

ProcessResult ProcessRunner::runVellumix(const QStringList& arguments, const QProcessEnvironment& environment,
                                         const QByteArray& standardInput, const QString& workingDirectory)
{
    return run(vellumixPath(), arguments, environment, standardInput, workingDirectory);
}

ProcessResult ProcessRunner::run(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment, const QByteArray& standardInput,
                                 const QString& workingDirectory, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start();
    ProcessResult result;
    // A program that cannot start leaves the defaults: exit code -1, no output, not crashed.
    if (!process.waitForStarted())
        return result;
    if (!standardInput.isEmpty())
        process.write(standardInput);
    // Without an end of input, a child that reads its standard input to the end would wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // A child killed here counts as crashed in the result.
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

ProcessResult ProcessRunner::runWhileProcessingEvents(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Lets QProcess notice the end soon, without holding up painting for more than about 10
        // ms.
        process.waitForFinished(10);
    }
    ProcessResult result;
    // On a timeout the child still runs; it is killed when `process` is destroyed on return.
    result.exitCode = process.state() == QProcess::NotRunning ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}
