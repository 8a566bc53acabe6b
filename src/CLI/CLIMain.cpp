#include "CLI/CLIMain.h"

#include "CLI/CommandLineServices.h"
#include "CLI/VellumixCLI.h"
#include "Platform/SystemLog.h"

#include <QStringList>

namespace CLIMain {

std::optional<int> runCommand(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty() || !VellumixCLI::commands().contains(arguments.first()))
        return std::nullopt;
    SystemLog::install(SystemLog::Mode::commandLine);
    CommandLineServices services;
    return VellumixCLI(services).run(arguments);
}

}  // namespace CLIMain
