#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCaptureFull(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-full is not built yet"));
}
