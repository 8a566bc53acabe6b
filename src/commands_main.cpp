#include "CLI/CLIMain.h"

// The command line as a library of its own, without widgets: `vellumix` loads it first and loads the application
// only when the first argument is not a command word (`*ran` is then left false).
extern "C" __attribute__((visibility("default"))) int vellumixCommandMain(int argc, char** argv, bool* ran)
{
    const std::optional<int> status = CLIMain::runCommand(argc, argv);
    *ran = status.has_value();
    return status.value_or(0);
}
