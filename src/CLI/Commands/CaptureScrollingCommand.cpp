#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCaptureScrolling(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-scrolling is not built yet"));
}
