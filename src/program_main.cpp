#include "CLI/CLIMain.h"
#include "Platform/ImageMemoryReuse.h"
#include "UI/VellumixApp.h"

// The whole program, loaded by the `vellumix` launcher for every command it does not answer itself.
extern "C" __attribute__((visibility("default"))) int vellumixProgramMain(int argc, char** argv)
{
    ImageMemoryReuse::keepLargeBuffersForReuse();
    return CLIMain::main(argc, argv, &VellumixApp::run);
}
