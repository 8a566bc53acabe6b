#include "CLI/CLIScreens.h"

#include "CLI/CLIError.h"
#include "Capture/CaptureConnection.h"
#include "Capture/Screens.h"
#include "Platform/X11/XcbConnection.h"

namespace CLIScreens {

void requireScreens()
{
    if (!Screens::all().empty())
        return;
    QString reason;
    if (!CaptureConnection::openForCapture(&reason))
        throw CLIError::captureFailed(reason);
    throw CLIError::captureFailed(QStringLiteral("the X server reports no monitor"));
}

}  // namespace CLIScreens
