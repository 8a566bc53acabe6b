#include "CLI/CLIMain.h"

#include "App/LaunchArguments.h"
#include "CLI/CommandLineServices.h"
#include "CLI/VellumixCLI.h"
#include "Platform/PlainText.h"
#include "Platform/SystemLog.h"

#include <QStringList>

#include <cstdio>
#include <string>

namespace CLIMain {

std::optional<int> runCommand(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty() || !VellumixCLI::commands().contains(arguments.first())) {
        // Any first word starts the application, as no word does; one that is no link is likely a mistyped command,
        // and the application it starts replaces the running one: said before it starts.
        if (!arguments.isEmpty() && !LaunchArguments::isLink(arguments.first())) {
            // The word as typed, unless it holds what a terminal would act on.
            const std::string word = isPlainText(argv[1]) ? "\"" + std::string(argv[1]) + "\"" : "the first word";
            std::fprintf(stderr, "vellumix: %s is not a command word (see `vellumix help`); starting the application\n",
                         word.c_str());
        }
        return std::nullopt;
    }
    SystemLog::install(SystemLog::Mode::commandLine);
    CommandLineServices services;
    return VellumixCLI(services).run(arguments);
}

}  // namespace CLIMain
