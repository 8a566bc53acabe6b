/*
 * Asks the portal for a picture of the only output and writes its bytes unchanged if their size
 * fits. The outputs are read first because an empty Result is possible only while the desktop has
 * not been asked. After that the Result either says that the file is written or carries the
 * portal's answer.
 */
#include "Platform/Snapshot/PortalPlainCapture.h"

#include "Platform/LauncherScreenshot.h"
#include "Platform/PortalScreenshotFile.h"
#include "Platform/ScreenshotPortalRequest.h"
#include "Platform/Snapshot/CaptureAnswer.h"
#include "Platform/Snapshot/PortalPictureFile.h"
#include "Platform/Snapshot/ReplacingFile.h"
#include "Platform/WaylandOutputs.h"

namespace PortalPlainCapture {

Result capture(const std::string& out)
{
    // The command line writes the portal's file as it came only for a desktop of one screen, whose whole picture
    // the capture is: the output's logical size at its scale.
    const std::optional<std::vector<WaylandOutputs::Output>> outputs = WaylandOutputs::read();
    if (!outputs || outputs->size() != 1 || outputs->front().width <= 0 || outputs->front().height <= 0)
        return {};
    const WaylandOutputs::Output& output = outputs->front();
    // A logical 1280x800 at scale 2 must come back as 2560x1600; a scale below 1 counts as 1.
    const int scale = std::max(output.scale, 1);
    const PortalPictureFile::Size screen{output.width * scale, output.height * scale};

    PortalScreenshotCall::Outcome answer = PortalScreenshotCall::ask(LauncherScreenshot::answerBound);
    if (answer.kind == PortalScreenshotCall::Outcome::Kind::notAsked)
        return {};
    if (answer.kind == PortalScreenshotCall::Outcome::Kind::answered
        && ScreenshotPortalRequest::verdict(answer.code) == ScreenshotPortalRequest::Verdict::picture) {
        const std::optional<std::string> path = PortalScreenshotFile::localPath(answer.uri);
        // Without a local path the Problem alternative is taken, so `file` is null and `size`
        // stays empty.
        const std::variant<std::string, PortalScreenshotFile::Problem> read =
            path ? PortalScreenshotFile::read(*path) : PortalScreenshotFile::Problem{};
        const std::string* file = std::get_if<std::string>(&read);
        const std::optional<PortalPictureFile::Size> size = file ? PortalPictureFile::plainRgbPngSize(*file)
                                                                 : std::nullopt;
        // The write comes last in the condition, so the target is not touched by a picture of
        // another size.
        if (size && size->width == screen.width && size->height == screen.height && ReplacingFile::write(out, *file)) {
            CaptureAnswer::print(out, size->width, size->height);
            return {true, std::nullopt};
        }
    }
    // Reached by a refusal, a timeout, an unreadable or unsuitable picture and a failed write
    // alike.
    return {false, std::move(answer)};
}

}  // namespace PortalPlainCapture
