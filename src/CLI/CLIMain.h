#pragma once

#include <optional>

// Command-line entry: runs the command named by the first argument and returns its exit status, or returns
// nothing when the first argument is not a command word (no argument, or a word the application takes), so that
// the caller starts the application instead.
namespace CLIMain {

std::optional<int> runCommand(int argc, char** argv);

}  // namespace CLIMain
