#include "Platform/PortalScreenshotCall.h"
#include "Platform/PortalScreenshotFile.h"
#include "Platform/PortalScreenshotHandOff.h"
#include "Platform/Snapshot/BandedPngCapture.h"
#include "Platform/Snapshot/CaptureAnswer.h"
#include "Platform/Snapshot/ReplacingFile.h"
#include "Platform/Snapshot/ServerAnswerWatch.h"
#include "Platform/Snapshot/SnapshotDisplay.h"
#include "Platform/Snapshot/SnapshotRequest.h"
#include "Platform/WaylandOutputs.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

// The plain full-screen capture (`capture-full --out shot.png`), the command scripts run most, without Qt: loading
// Qt and the program's libraries would cost it more than the capture itself. On X11 it reads the screen itself; on
// Wayland it asks the Screenshot portal. Anything it does not take on (see SnapshotRequest), and anything that goes
// wrong before the file is in place, is left to the full command line, which then runs as if this module did not
// exist: its answers and its errors are the program's. A Wayland desktop asked already is not asked again: the full
// command line takes its answer from here (PortalScreenshotHandOff).
namespace {

// How long the X server may stay silent, as for the full command line's captures.
constexpr std::chrono::seconds unresponsiveBound(10);

struct Disconnect
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The desktop's answer handed on to the full command line, until it takes it.
std::optional<PortalScreenshotRequest::Answer> handedOn;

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

// The Screenshot portal's picture written as it came, in a Wayland session of one output, when it is a plain RGB PNG
// of exactly that output, as the full command line writes it then. Before the desktop is asked, anything else (no
// compositor, several outputs, no portal) leaves the command to the full command line untouched; once asked,
// anything else hands the desktop's answer on to it.
bool waylandCapture(const std::string& out)
{
    // The whole picture of a desktop of one screen: the output's logical size at its scale.
    const std::optional<std::vector<WaylandOutputs::Output>> outputs = WaylandOutputs::read();
    if (!outputs || outputs->size() != 1 || outputs->front().width <= 0 || outputs->front().height <= 0)
        return false;
    const WaylandOutputs::Output& output = outputs->front();
    const int scale = std::max(output.scale, 1);

    using PortalScreenshotRequest::Answer;
    Answer answer = PortalScreenshotCall::ask(PortalScreenshotRequest::answerBound);
    if (answer.kind != Answer::Kind::answered && answer.kind != Answer::Kind::unanswered)
        return false;
    if (answer.kind == Answer::Kind::answered
        && PortalScreenshotRequest::verdict(answer.code) == PortalScreenshotRequest::Verdict::picture) {
        const std::optional<std::string> path = PortalScreenshotFile::localPath(answer.uri);
        const std::variant<std::string, PortalScreenshotFile::Problem> read =
            path ? PortalScreenshotFile::read(*path) : PortalScreenshotFile::Problem{};
        const std::string* file = std::get_if<std::string>(&read);
        const std::optional<PortalScreenshotFile::Size> size =
            file ? PortalScreenshotFile::plainRgbPngSize(*file) : std::nullopt;
        if (size && size->width == output.width * scale && size->height == output.height * scale
            && ReplacingFile::write(out, *file)) {
            CaptureAnswer::print(out, size->width, size->height);
            return true;
        }
    }
    handedOn = std::move(answer);
    return false;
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

// The desktop's answer to the screenshot asked for above, once (PortalScreenshotHandOff).
extern "C" __attribute__((visibility("default"))) bool vellumixPortalScreenshotHandOff(PortalScreenshotHandOff::Answer* answer)
{
    static std::string uri;
    if (!handedOn)
        return false;
    uri = std::move(handedOn->uri);
    answer->answered = handedOn->kind == PortalScreenshotRequest::Answer::Kind::answered;
    answer->code = handedOn->code;
    answer->uri = uri.c_str();
    handedOn.reset();
    return true;
}
