#include "CLI/CLIMain.h"

#include "CLI/CommandLineServices.h"
#include "CLI/VellumixCLI.h"
#include "Platform/SystemLog.h"

#include <QStringList>

namespace CLIMain {

int main(int argc, char** argv, const std::function<int(int, char**)>& runApplication)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool commandLine = !arguments.isEmpty() && VellumixCLI::commands().contains(arguments.first());
    SystemLog::install(commandLine ? SystemLog::Mode::commandLine : SystemLog::Mode::application);
    if (commandLine) {
        CommandLineServices services;
        return VellumixCLI(services).run(arguments);
    }
    return runApplication(argc, argv);
}

}  // namespace CLIMain
