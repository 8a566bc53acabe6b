#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCaptureWindow(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-window is not built yet"));
}
