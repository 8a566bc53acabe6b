#pragma once

#include <optional>
#include <string>

// The plain full-screen capture this module takes on its own: `capture-full --out <file>` (or `--out=<file>`) and
// nothing else, a PNG name (anything but .jpg and .jpeg), in an X11 or a Wayland session, outside a sandbox.
// Anything more (a display flag, another flag or word, a JPEG, VELLUMIX_SANDBOX_ROOT, an X11 session that also
// names a Wayland display, a path the full command line would refuse or must resolve) is left to the full command
// line.
namespace SnapshotRequest {

struct PlainCapture
{
    enum class Display { x11, wayland };

    std::string out;  // the --out value as typed
    Display display;  // the session's display server, decided as the program decides it
};

// The request, when it is plain. `environment` reads a variable (getenv in the program).
std::optional<PlainCapture> plainCapture(int argc, const char* const* argv, const char* (*environment)(const char*));

}  // namespace SnapshotRequest
