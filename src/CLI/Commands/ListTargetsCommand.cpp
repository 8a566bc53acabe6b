/*
 * Prints the displays and windows that can be captured as one JSON document on standard output.
 * The listing runs as a task that is waited for, is turned into nested maps and lists, and is then
 * written out.
 */
#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "Capture/HeadlessCaptureProvider.h"
#include "Platform/JsonWriter.h"
#include "Platform/PlatformBackend.h"
#include "Utilities/WaitForTask.h"

#include <cstdio>

namespace {

// Both keys are present even when their lists are empty, so a reader finds "windows" as an empty
// array rather than missing.
QVariantMap documentOf(const AgentTargetList& targets)
{
    QVariantList displays;
    for (const AgentTargetList::Display& display : targets.displays) {
        // Widening to qint64 keeps unsigned 32-bit identifiers above 2147483647 positive.
        displays.append(QVariantMap{
            {QStringLiteral("index"), qint64(display.index)},
            {QStringLiteral("displayID"), qint64(display.displayID)},
            {QStringLiteral("width"), qint64(display.width)},
            {QStringLiteral("height"), qint64(display.height)},
        });
    }
    QVariantList windows;
    for (const AgentTargetList::Window& window : targets.windows) {
        windows.append(QVariantMap{
            {QStringLiteral("windowID"), qint64(window.windowID)},
            {QStringLiteral("app"), window.app},
            {QStringLiteral("title"), window.title},
            {QStringLiteral("x"), qint64(window.x)},
            {QStringLiteral("y"), qint64(window.y)},
            {QStringLiteral("width"), qint64(window.width)},
            {QStringLiteral("height"), qint64(window.height)},
        });
    }
    return {{QStringLiteral("displays"), displays}, {QStringLiteral("windows"), windows}};
}

}  // namespace

int VellumixCLI::runListTargets(const CLIArguments&)
{
    // The application has to exist before the task is waited for.
    ensureApplication();
    AgentTargetList targets;
    try {
        targets = waitForTask(capture()->agentTargets());
    } catch (const std::exception& error) {
        // A failed listing is rethrown as the command line's own error, so nothing has been
        // written to standard output by then.
        throw CLIError::captureFailed(CLIOutput::describe(error));
    }
    // This is a warning and not an error: the displays are still listed and the status stays 0.
    if (!platform().listsWindows())
        CLIOutput::warn(QStringLiteral("windows cannot be listed on Wayland: the compositor shows no program the "
                                       "windows of others, so the list holds displays only"));
    const QByteArray document = JsonWriter::pretty(documentOf(targets));
    std::fwrite(document.constData(), 1, static_cast<size_t>(document.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
