#pragma once

#include <optional>
#include <string>

// The plain full-screen capture this module takes on its own: `capture-full --out <file>` (or `--out=<file>`) and
// nothing else, a PNG name (anything but .jpg and .jpeg), on an X11 display, outside a sandbox. Anything more (a
// display flag, another flag or word, a JPEG, VELLUMIX_SANDBOX_ROOT, a Wayland session, a path the full command
// line would refuse or must resolve) is left to the full command line.
namespace SnapshotRequest {

// The --out value as typed, when the request is plain. `environment` reads a variable (getenv in the program).
std::optional<std::string> plainOutput(int argc, const char* const* argv, const char* (*environment)(const char*));

}  // namespace SnapshotRequest
