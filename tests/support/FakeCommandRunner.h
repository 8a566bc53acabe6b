#pragma once

#include "Platform/CommandRunner.h"

#include <QHash>

// Answers each command line from a table (unknown ones do not start) and records what was run, as
// "program arg1 arg2". Only the programs listed as installed start detached.
class FakeCommandRunner : public CommandRunner
{
public:
    Result run(const QString& program, const QStringList& arguments) override
    {
        const QString line = (QStringList{program} + arguments).join(' ');
        ran << line;
        return answers.value(line, Result{});
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started << (QStringList{program} + arguments).join(' ');
        return installed.contains(program);
    }

    QHash<QString, Result> answers;
    QStringList installed;
    QStringList ran;
    QStringList started;
};
