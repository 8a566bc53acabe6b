#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"

int VellumixCLI::runDoctor()
{
    throw CLIError::badArguments(QStringLiteral("doctor is not built yet"));
}
