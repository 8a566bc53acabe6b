#include "BuildVersion.h"
#include "Platform/SessionBusLinkForwarder.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// `vellumix` itself links no Qt and none of the program's libraries: `vellumix version`, which scripts and agents
// run often, is answered here in a millisecond, and so is a link handed to the running instance. Other commands
// load the command-line library, which has no widgets; the application library is loaded only when that one finds
// no command word. Both are found through this executable's run path and run in this process.
namespace {

const char* orUnknown(const char* value)
{
    return *value ? value : "?";
}

// Loads a library of the program and finds its entry point, saying why on stderr when it cannot.
void* entryPoint(const char* library, const char* symbol)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
    void* entry = handle ? dlsym(handle, symbol) : nullptr;
    if (!entry)
        std::fprintf(stderr, "vellumix: cannot start: %s\n", dlerror());
    return entry;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "version") == 0) {
        std::printf("vellumix %s (%s)\n", orUnknown(VELLUMIX_VERSION), orUnknown(VELLUMIX_BUILD));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A link from a browser or a script goes straight to the running instance; without one, the application
    // starts below and carries it out itself.
    if (argc == 2 && SessionBusLinkForwarder::isOwnLink(argv[1])) {
        switch (SessionBusLinkForwarder::forward(argv[1])) {
        case SessionBusLinkForwarder::Outcome::delivered:
            return 0;
        case SessionBusLinkForwarder::Outcome::busy:
            // Starting another instance would replace this one, and with it whatever it holds unsaved.
            std::fprintf(stderr, "vellumix: %s\n", SessionBusLinkForwarder::busyInstanceMessage);
            return SessionBusLinkForwarder::busyInstanceStatus;
        case SessionBusLinkForwarder::Outcome::ended:
            std::fprintf(stderr, "vellumix: %s\n", SessionBusLinkForwarder::endedInstanceMessage);
            return SessionBusLinkForwarder::endedInstanceStatus;
        case SessionBusLinkForwarder::Outcome::noInstance:
        case SessionBusLinkForwarder::Outcome::unavailable:
            break;
        }
    }
    // The plain full-screen capture of an X11 session runs from a small module of its own, without Qt; it leaves
    // every other form of the command, and any trouble, to the command-line library below.
    if (argc >= 2 && std::strcmp(argv[1], "capture-full") == 0) {
        using PlainCapture = bool (*)(int, char**, int*);
        void* module = dlopen("libvx_snapshot.so", RTLD_NOW | RTLD_LOCAL);
        const auto plainCapture = module ? reinterpret_cast<PlainCapture>(dlsym(module, "vellumixPlainCapture")) : nullptr;
        int status = 0;
        if (plainCapture && plainCapture(argc, argv, &status)) {
            const bool flushed = std::fflush(stdout) == 0;
            std::_Exit(flushed ? status : 1);
        }
    }
    using CommandMain = int (*)(int, char**, bool*);
    const auto commandMain = reinterpret_cast<CommandMain>(entryPoint("libvx_commands.so", "vellumixCommandMain"));
    if (!commandMain)
        return 1;
    bool ran = false;
    const int status = commandMain(argc, argv, &ran);
    if (ran) {
        // The command has finished its work, closed its files and torn down its application object. What is left
        // is running the destructors of some sixty libraries, which pages their code in again and costs a short
        // command a noticeable part of its time: the process ends here instead, once its output is out.
        const bool flushed = std::fflush(stdout) == 0;
        std::fflush(stderr);
        std::_Exit(flushed ? status : 1);
    }
    using ProgramMain = int (*)(int, char**);
    const auto programMain = reinterpret_cast<ProgramMain>(entryPoint("libvx_program.so", "vellumixProgramMain"));
    if (!programMain)
        return 1;
    return programMain(argc, argv);
}
