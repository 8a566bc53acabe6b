#pragma once

#include <QString>

// Error-level logging to syslog, ident = bundle identifier, category in the message.
// stdout and stderr are left to the command line's own output.
namespace Log {

void error(const QString& category, const QString& message);

// Routes Qt's own warnings to syslog so they never reach stdout or stderr.
void installQtMessageHandler();

}  // namespace Log
