#pragma once

#include "CLI/CLIArguments.h"

#include <memory>

class DisplayWatchdog;
class PlatformBackend;

// Bounds every wait on the X server: a command that talks to X is watched, and when the server stops answering
// the command ends with a JSON error and status 1 instead of hanging (files already written stay).
namespace CLIServerWatch {

// How long the server may stay silent.
constexpr int unresponsiveSeconds = 10;

// A watch for the command about to run, or nothing when it does not talk to X.
std::unique_ptr<DisplayWatchdog> forCommand(PlatformBackend& platform, const QString& command,
                                             const CLIArguments& arguments);

}  // namespace CLIServerWatch
