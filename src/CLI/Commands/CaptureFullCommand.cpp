#include "CLI/VellumixCLI.h"

#include "CLI/CLIDisplaySelection.h"
#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLIScreens.h"
#include "Capture/HeadlessCaptureProviding.h"

int VellumixCLI::runCaptureFull(const CLIArguments& arguments)
{
    const OutputTarget output = outputTarget(arguments);
    ensureApplication();
    // Without any screen the reason is given now, not after looking for one under the pointer.
    CLIScreens::requireScreens(platform(), screens());
    std::optional<quint32> displayID;
    if (const std::optional<CLIDisplaySelection> display = CLIDisplaySelection::fromArguments(arguments)) {
        const std::optional<Screen> screen = display->screen(screens());
        if (!screen || !screen->displayID)
            throw CLIError::badArguments(display->notFoundMessage(screens()));
        displayID = screen->displayID;
    }
    HeadlessCaptureProviding* provider = capture();
    const QSize written = runWrittenCapture(output, [provider, displayID]() {
        return displayID ? provider->captureDisplay(*displayID) : provider->captureDisplayUnderCursor();
    });
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}
