#include "Platform/FreedMemory.h"
#include "Platform/SystemLog.h"
#include "UI/VellumixApp.h"

// The application (the tray, its windows and shortcuts), loaded by the `vellumix` launcher when the first argument
// is not a command word.
extern "C" __attribute__((visibility("default"))) int vellumixProgramMain(int argc, char** argv)
{
    FreedMemory::returnLargeBlocksWhenFreed();
    SystemLog::install(SystemLog::Mode::application);
    return VellumixApp::run(argc, argv);
}
