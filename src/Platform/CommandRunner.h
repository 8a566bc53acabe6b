#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Runs the desktop's own command-line tools (gsettings, xfconf-query, a settings program). The arguments go to the
// program as a list, never through a shell, so no value can change what runs.
class CommandRunner
{
public:
    struct Result
    {
        bool started = false;
        int exitCode = -1;
        QString output;  // standard output, trimmed

        bool succeeded() const { return started && exitCode == 0; }
    };

    virtual ~CommandRunner() = default;

    // Runs the program to its end (a few seconds at most) and returns what it printed.
    virtual Result run(const QString& program, const QStringList& arguments) = 0;
    // Starts the program without waiting for it; false when it could not be started (not installed).
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // Child processes of this program.
    static std::unique_ptr<CommandRunner> processes();
};
