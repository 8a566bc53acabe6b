/*
 * Captures one window of a named application into an image file and reports the size written,
 * checking the flags first, then the platform, before any capture starts.
 */
#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "Capture/HeadlessCaptureProvider.h"
#include "Platform/PlatformBackend.h"

int VellumixCLI::runCaptureWindow(const CLIArguments& arguments)
{
    const OutputTarget output = outputTarget(arguments);
    const std::optional<QString> application = arguments.string(QStringLiteral("app"));
    if (!application)
        throw CLIError::missingFlag(QStringLiteral("--app"));
    const std::optional<QString> title = arguments.string(QStringLiteral("window"));
    ensureApplication();
    // Comes after the flag checks, so a missing --out or --app is reported as such even where
    // windows cannot be listed.
    if (!platform().listsWindows())
        throw CLIError::captureFailed(QStringLiteral("window capture is not available on Wayland: the compositor "
                                                     "shows no program the windows of others; capture the display "
                                                     "or a region instead"));
    HeadlessCaptureProvider* provider = capture();
    // The lambda keeps its own copies of name and title; without --window the title goes on as an
    // empty optional.
    const QString owner = *application;
    const QSize written =
        runWrittenCapture(output, [provider, owner, title]() { return provider->captureWindow(owner, title); });
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}
