#include "CLI/VellumixCLI.h"

#include "CLI/CLIDisplaySelection.h"
#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLIScreens.h"
#include "Capture/HeadlessCaptureProvider.h"
#include "Capture/Screens.h"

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
    HeadlessCaptureProvider* provider = capture();
    const auto shot = [provider, displayID]() {
        return displayID ? provider->captureDisplay(*displayID) : provider->captureDisplayUnderCursor();
    };
    // A desktop of one screen: the capture is its whole picture, whichever screen is asked for.
    const std::vector<Screen> all = screens().all();
    const QSize written = all.size() == 1 ? runWrittenWholePicture(output, all.front().nativeGeometry, shot)
                                          : runWrittenCapture(output, shot);
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}
