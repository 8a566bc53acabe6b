#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the built `vellumix` (or another program) to completion and keeps what it printed.
struct ProcessResult
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;

    QString out() const { return QString::fromUtf8(standardOutput); }
    QString err() const { return QString::fromUtf8(standardError); }
};

class ProcessRunner
{
public:
    static QString vellumixPath();

    // Runs vellumix with `arguments`; `environment` defaults to this process's.
    static ProcessResult runVellumix(const QStringList& arguments,
                                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                     const QByteArray& standardInput = {}, const QString& workingDirectory = {});

    static ProcessResult run(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                             const QByteArray& standardInput = {}, const QString& workingDirectory = {},
                             int timeoutMs = 120000);
    // Runs a program to its end (or `timeoutMs`, exit code -1) while this process goes on handling its events, so
    // that its own windows keep painting for a program that looks at the screen.
    static ProcessResult runWhileProcessingEvents(const QString& program, const QStringList& arguments, int timeoutMs = 180000);
};
