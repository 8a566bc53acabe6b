#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runCaptureText(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("capture-text is not built yet"));
}
