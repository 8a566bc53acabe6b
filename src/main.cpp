#include "BuildVersion.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

// `vellumix` itself links no Qt and none of the program's libraries: `vellumix version`, which scripts and agents
// run often, is answered here in a millisecond. Everything else loads the program library (found through this
// executable's run path) and runs it in this process.
namespace {

const char* orUnknown(const char* value)
{
    return *value ? value : "?";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "version") == 0) {
        std::printf("vellumix %s (%s)\n", orUnknown(VELLUMIX_VERSION), orUnknown(VELLUMIX_BUILD));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    void* program = dlopen("libvx_program.so", RTLD_NOW | RTLD_GLOBAL);
    if (!program) {
        std::fprintf(stderr, "vellumix: cannot start: %s\n", dlerror());
        return 1;
    }
    using ProgramMain = int (*)(int, char**);
    const auto programMain = reinterpret_cast<ProgramMain>(dlsym(program, "vellumixProgramMain"));
    if (!programMain) {
        std::fprintf(stderr, "vellumix: cannot start: %s\n", dlerror());
        return 1;
    }
    return programMain(argc, argv);
}
