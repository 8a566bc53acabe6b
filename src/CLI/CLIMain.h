#pragma once

#include <functional>

// Program entry: the command line when the first argument is a command word, otherwise the application,
// which the caller supplies so that this layer never depends on widgets. Returns the exit status of the mode
// that ran.
namespace CLIMain {

int main(int argc, char** argv, const std::function<int(int, char**)>& runApplication);

}  // namespace CLIMain
