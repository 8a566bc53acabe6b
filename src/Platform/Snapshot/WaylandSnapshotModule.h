#pragma once

// The Wayland half of the plain full-screen capture, a module of its own (libvx_snapshot_wayland.so) beside
// libvx_snapshot.so: it asks the Screenshot portal through libdbus and lists the outputs through libwayland-client,
// libraries (and, through libdbus, libsystemd, libgcrypt and their compressors) that an X11 capture must not pay to
// load. libvx_snapshot.so loads it only for a Wayland session.
namespace WaylandSnapshotModule {

constexpr const char* entryName = "vellumixWaylandPlainCapture";

// Exported by the module as `extern "C" bool vellumixWaylandPlainCapture(const char* out)`: true when the capture was
// written to `out` and reported; false when the full command line must run instead, nothing having been written or
// printed (the desktop's answer, if it was asked, is then handed on: PortalScreenshotHandOff).
using Entry = bool (*)(const char* out);

}  // namespace WaylandSnapshotModule
