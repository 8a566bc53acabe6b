#include "CLI/CLIScreens.h"

#include "CLI/CLIError.h"
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"

namespace CLIScreens {

void requireScreens(PlatformBackend& platform, const Screens& screens)
{
    if (!screens.all().empty())
        return;
    try {
        // The screen's extent is what a backend that measures the desktop by reading it (Wayland, through its
        // screenshot portal) could not learn: its reason is the one to give.
        platform.stillImageGrabber().screenRect();
    } catch (const PlatformCaptureError& error) {
        throw CLIError::captureFailed(error.reason());
    }
    throw CLIError::captureFailed(QStringLiteral("%1 reports no monitor").arg(platform.displayServerDescription()));
}

}  // namespace CLIScreens
