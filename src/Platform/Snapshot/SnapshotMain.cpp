#include "Platform/PortalScreenshotHandOff.h"
#include "Platform/Snapshot/BandedPngCapture.h"
#include "Platform/Snapshot/CaptureAnswer.h"
#include "Platform/Snapshot/ReplacingFile.h"
#include "Platform/Snapshot/ServerAnswerWatch.h"
#include "Platform/Snapshot/SnapshotDisplay.h"
#include "Platform/Snapshot/SnapshotRequest.h"
#include "Platform/Snapshot/WaylandSnapshotModule.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

// The plain full-screen capture (`capture-full --out shot.png`), the command scripts run most, without Qt: loading
// Qt and the program's libraries would cost it more than the capture itself. On X11 it reads the screen itself; on
// Wayland it has the module of the Wayland half ask the Screenshot portal (WaylandSnapshotModule), so that an X11
// capture loads no D-Bus or Wayland library. Anything it does not take on (see SnapshotRequest), and anything that
// goes wrong before the file is in place, is left to the full command line, which then runs as if this module did
// not exist: its answers and its errors are the program's.
namespace {

// How long the X server may stay silent, as for the full command line's captures.
constexpr std::chrono::seconds unresponsiveBound(10);

struct Disconnect
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

bool x11Capture(const std::string& out)
{
    std::optional<std::string> png;
    int width = 0;
    int height = 0;
    {
        // Also watches the connection's set-up, which a stopped server never answers.
        ServerAnswerWatch watch(unresponsiveBound);
        int screenNumber = 0;
        const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(connection.get()))
            return false;
        watch.answered();
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (; screens.rem && screenNumber > 0; --screenNumber)
            xcb_screen_next(&screens);
        const xcb_screen_t* screen = screens.rem ? screens.data : nullptr;
        if (!screen || !BandedPngCapture::readsRootOf(connection.get(), screen))
            return false;
        const std::optional<SnapshotRect> rect = SnapshotDisplay::underPointer(connection.get(), screen);
        if (!rect)
            return false;
        watch.answered();
        png = BandedPngCapture::capture(connection.get(), screen, *rect, [&watch] { watch.answered(); });
        width = rect->width;
        height = rect->height;
    }
    if (!png || !ReplacingFile::write(out, *png))
        return false;
    CaptureAnswer::print(out, width, height);
    return true;
}

// The Wayland half, loaded from beside this module and kept loaded: the full command line may take the desktop's
// answer from it afterwards (PortalScreenshotHandOff).
bool waylandCapture(const std::string& out)
{
    void* module = dlopen(PortalScreenshotHandOff::moduleName, RTLD_NOW | RTLD_LOCAL);
    const auto capture =
        module ? reinterpret_cast<WaylandSnapshotModule::Entry>(dlsym(module, WaylandSnapshotModule::entryName)) : nullptr;
    return capture && capture(out.c_str());
}

}  // namespace

// True when the capture was taken and reported (`*status` is then the process's status); false when the full
// command line must run instead, nothing having been written or printed.
extern "C" __attribute__((visibility("default"))) bool vellumixPlainCapture(int argc, char** argv, int* status)
{
    const std::optional<SnapshotRequest::PlainCapture> request =
        SnapshotRequest::plainCapture(argc, argv, [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
    if (!request)
        return false;
    const bool written = request->display == SnapshotRequest::PlainCapture::Display::wayland ? waylandCapture(request->out)
                                                                                               : x11Capture(request->out);
    if (!written)
        return false;
    *status = 0;
    return true;
}
