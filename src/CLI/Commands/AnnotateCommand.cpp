#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runAnnotate(const CLIArguments&)
{
    throw CLIError::badArguments(QStringLiteral("annotate is not built yet"));
}
