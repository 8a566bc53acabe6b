#include "CLI/CLIMain.h"

#include "CLI/VellumixCLI.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/SystemHeadlessCaptureProvider.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/SystemLog.h"
#include "Platform/UserDefaults.h"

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
        const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
        Screens::setSourceFactory([&platform] { return platform->createScreenSource(); });
        VellumixCLI cli(*platform,
                        std::make_shared<SystemHeadlessCaptureProvider>(std::make_shared<ScreenCaptureService>(*platform)),
                        UserDefaults::standard());
        cli.run(arguments);
    }
    return runApplication(argc, argv);
}

}  // namespace CLIMain
