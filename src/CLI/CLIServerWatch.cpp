#include "CLI/CLIServerWatch.h"

#include "CLI/CLIOutput.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/PlatformBackend.h"

#include <QSet>

#include <cstdio>
#include <cstdlib>

namespace CLIServerWatch {

std::unique_ptr<DisplayWatchdog> forCommand(PlatformBackend& platform, const QString& command,
                                             const CLIArguments& arguments)
{
    static const QSet<QString> usingX{
        QStringLiteral("capture-full"),   QStringLiteral("capture-region"), QStringLiteral("capture-previous-region"),
        QStringLiteral("capture-window"), QStringLiteral("list-targets"),   QStringLiteral("capture-scrolling"),
        QStringLiteral("doctor")};
    // Text recognition of a file may take long and needs no X server.
    const bool recognizesScreen = command == QLatin1String("capture-text") && !arguments.values.contains(QStringLiteral("in"));
    if (!usingX.contains(command) && !recognizesScreen)
        return nullptr;
    return platform.watchDisplay(std::chrono::seconds(unresponsiveSeconds), [] {
        // The main thread may be blocked inside xcb: report from here and end the process at once.
        CLIOutput::fail(QStringLiteral("capture failed: the X server has not answered for %1 seconds")
                            .arg(unresponsiveSeconds));
        std::fflush(stdout);
        std::_Exit(1);
    });
}

}  // namespace CLIServerWatch
