#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCaptureRegion(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-region is not built yet"));
}
