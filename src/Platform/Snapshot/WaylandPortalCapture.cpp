#include "Platform/PortalScreenshotCall.h"
#include "Platform/PortalScreenshotFile.h"
#include "Platform/PortalScreenshotHandOff.h"
#include "Platform/Snapshot/CaptureAnswer.h"
#include "Platform/Snapshot/ReplacingFile.h"
#include "Platform/Snapshot/WaylandSnapshotModule.h"
#include "Platform/WaylandOutputs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The plain full-screen capture of a Wayland session (WaylandSnapshotModule), which libvx_snapshot.so hands over. A
// desktop asked already is not asked again: the full command line takes its answer from here (PortalScreenshotHandOff).
namespace {

// The desktop's answer handed on to the full command line, until it takes it.
std::optional<PortalScreenshotRequest::Answer> handedOn;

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

extern "C" __attribute__((visibility("default"))) bool vellumixWaylandPlainCapture(const char* out)
{
    return waylandCapture(out);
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
