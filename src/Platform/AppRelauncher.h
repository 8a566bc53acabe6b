#pragma once

#include <QString>
#include <QStringList>

// Starts the application again once this process has ended: a detached shell waits for our own pid to go away
// (polling every 0.1 s), then runs our executable. The pid and the path are the shell's positional parameters,
// never part of its command text, so no path can change what the shell runs. Nothing is ever ended by name.
namespace AppRelauncher {

struct Command
{
    QString program;
    QStringList arguments;
};

Command command(qint64 pid, const QString& executable);
// Starts the waiting shell for this process and asks the application to quit, whether or not the shell started.
void relaunch();

}  // namespace AppRelauncher
