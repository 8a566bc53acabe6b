/*
 * Gives the capture commands their common steps: reading the output and region flags, running an
 * asynchronous capture to its end, and writing the picture. A command resolves its output first
 * and then hands over a callable that starts the capture, which is invoked only once an
 * application object exists. The blocking wrappers wait for the coroutine and turn capture errors
 * into CLIError, so a command sees either a size or image, or an exception.
 */
#include "CLI/VellumixCLI.h"

#include "App/AppPreferences.h"
#include "CLI/CLIDisplaySelection.h"
#include "CLI/CLIError.h"
#include "CLI/CLIFiles.h"
#include "Capture/CaptureError.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLIRectParser.h"
#include "CLI/CLISandbox.h"
#include "CLI/CLIScreens.h"
#include "Capture/CaptureTarget.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/UserDefaults.h"
#include "Storage/ExportManager.h"
#include "Utilities/WaitForTask.h"

// Keeps the text as typed beside the validated path: the text picks the format and appears in the
// result, the path is what gets written.
VellumixCLI::OutputTarget VellumixCLI::outputTarget(const CLIArguments& arguments)
{
    const std::optional<QString> text = arguments.string(QStringLiteral("out"));
    if (!text)
        throw CLIError::missingFlag(QStringLiteral("--out"));
    CLIFiles::requireFileName(QStringLiteral("out"), *text);
    return {*text, CLISandbox::validated(QStringLiteral("out"), *text)};
}

// Goes by the ending alone, in any letter case: "a.JPG" gives JPEG, while "a.webp" or a name
// without an ending gets PNG data under that name.
ImageFormat VellumixCLI::imageFormat(const QString& outText)
{
    const QString lowered = outText.toLower();
    if (lowered.endsWith(QLatin1String(".jpg")) || lowered.endsWith(QLatin1String(".jpeg")))
        return ImageFormat::jpeg(0.9);
    return ImageFormat::png();
}

// The flag's presence and syntax are checked before any screen is looked up, so a malformed
// rectangle is reported even where no display is connected.
CaptureSelection VellumixCLI::regionTarget(const CLIArguments& arguments)
{
    const std::optional<QString> rectText = arguments.string(QStringLiteral("rect"));
    if (!rectText)
        throw CLIError::missingFlag(QStringLiteral("--rect"));
    const std::optional<std::array<double, 4>> numbers = CLIRectParser::parse(*rectText);
    if (!numbers)
        throw CLIError::badArguments(QStringLiteral("--rect must be x,y,w,h (top-left image pixels)"));
    const CLIDisplaySelection display =
        CLIDisplaySelection::fromArguments(arguments).value_or(CLIDisplaySelection::index(0));
    // Comes before the lookup, so that a desktop without screens is not reported as a display that
    // was not found.
    CLIScreens::requireScreens(platform(), screens());
    const std::optional<Screen> screen = display.screen(screens());
    if (!screen)
        throw CLIError::badArguments(display.notFoundMessage(screens()));
    const CaptureTarget::PixelRect pixels{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
    const std::optional<CaptureSelection> selection = CaptureTarget::selection(pixels, *screen);
    if (!selection)
        throw CLIError::badArguments(QStringLiteral("--rect must have a positive width and height"));
    return *selection;
}

// Everything is taken by value because the coroutine's frame must own it across suspensions. That
// includes the callable: when it is itself a coroutine lambda, its captures live in the closure,
// which has to outlast the task it returned.
QCoro::Task<QSize> VellumixCLI::writtenCapture(QString path, ImageFormat format,
                                                std::function<QCoro::Task<QImage>()> capture)
{
    const QImage image = co_await capture();
    // The path also stands where other callers pass the text as typed.
    CLIFiles::writeImage(image, QStringLiteral("out"), path, path, format);
    co_return image.size();
}

namespace {

// Waits for `task`. The command line's own errors stay as they are; every other failure becomes a capture
// failure, whose "capture failed: " prefix replaces the capture layer's own "Capture failed: ".
template <typename T>
T awaitedCapture(QCoro::Task<T> task)
{
    try {
        return waitForTask(std::move(task));
    } catch (const CLIError&) {
        // Stands ahead of the general handler, so that an argument error raised inside a capture
        // is not rewrapped as a capture failure.
        throw;
    } catch (const CaptureError& error) {
        throw CLIError::captureFailed(error.kind() == CaptureError::Kind::captureFailed ? error.message()
                                                                                       : error.errorDescription());
    } catch (const std::exception& error) {
        throw CLIError::captureFailed(CLIOutput::describe(error));
    }
}

}  // namespace

QSize VellumixCLI::runWrittenCapture(const OutputTarget& output, std::function<QCoro::Task<QImage>()> capture)
{
    ensureApplication();
    return awaitedCapture(writtenCapture(output.path, imageFormat(output.text), std::move(capture)));
}

// `whole` must be the geometry of the entire desktop, since the shortcut returns its size without
// looking at an image.
QSize VellumixCLI::runWrittenWholePicture(const OutputTarget& output, QRect whole,
                                          std::function<QCoro::Task<QImage>()> capture)
{
    ensureApplication();
    return awaitedCapture(writtenWholePicture(output.path, imageFormat(output.text), whole, std::move(capture)));
}

// Tries to save a picture the grabber has already encoded, and falls back to capturing and
// encoding when the format is not PNG, no grabber is available or it offers no encoded picture.
QCoro::Task<QSize> VellumixCLI::writtenWholePicture(QString path, ImageFormat format, QRect whole,
                                                    std::function<QCoro::Task<QImage>()> capture)
{
    ScreenGrabber* grabber = nullptr;
    if (format.isPNG()) {
        try {
            grabber = &platform().stillImageGrabber();
        } catch (const PlatformCaptureError&) {
            // The capture says why.
        }
    }
    if (grabber) {
        co_await grabber->readyToGrab();
        // Asked before the event loop runs again: the capture below reads the same screenshot.
        if (const std::optional<QByteArray> file = grabber->encodedPicture(whole)) {
            // The bytes go out unchanged, which is why only PNG output gets here; the capture
            // callable is then never invoked.
            CLIFiles::writeEncoded(*file, QStringLiteral("out"), path, path);
            co_return whole.size();
        }
    }
    const QSize written = co_await writtenCapture(std::move(path), format, std::move(capture));
    co_return written;
}

// A reference to the callable is enough here, because the call blocks until the task has finished
// and the caller's object outlives it.
QImage VellumixCLI::runCapture(const std::function<QCoro::Task<QImage>()>& capture)
{
    ensureApplication();
    return awaitedCapture(capture());
}

// Stores nothing when the preference is off or the region has no storable area. A failed store
// only warns, so the command still succeeds with its image.
void VellumixCLI::rememberLastRegion(const CaptureSelection& region)
{
    AppPreferences preferences(defaults());
    const std::optional<StoredCaptureSelection> stored = StoredCaptureSelection::areaOf(region);
    if (preferences.rememberLastCaptureSelection() && stored) {
        preferences.setLastCaptureSelection(stored);
        // The image is written either way; the caller learns that capture-previous-region will not repeat it.
        if (const QString failure = defaults().lastError(); !failure.isEmpty())
            CLIOutput::warn(QStringLiteral("the region was not remembered: ") + failure);
    }
    // A running application re-reads the store before it replays the previous area.
    defaults().synchronize();
}
