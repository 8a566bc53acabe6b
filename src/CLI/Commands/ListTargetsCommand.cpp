#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runListTargets(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("list-targets is not built yet"));
}
