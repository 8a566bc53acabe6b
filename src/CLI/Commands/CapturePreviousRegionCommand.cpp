#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCapturePreviousRegion(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-previous-region is not built yet"));
}
