#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "CLI/RunAsyncOnMain.h"
#include "CLI/TargetsOutcome.h"
#include "Capture/HeadlessCaptureProviding.h"
#include "Platform/JsonWriter.h"

#include <cstdio>

namespace {

QCoro::Task<TargetsOutcome> listedTargets(HeadlessCaptureProviding* provider)
{
    // Awaited into a variable of its own: g++ 12 destroys a co_await result inside a braced initialiser twice.
    AgentTargetList targets;
    try {
        targets = co_await provider->agentTargets();
    } catch (const std::exception& error) {
        co_return TargetsOutcome{TargetsOutcome::Failure{CLIOutput::describe(error)}};
    }
    co_return TargetsOutcome{std::move(targets)};
}

QVariantMap documentOf(const AgentTargetList& targets)
{
    QVariantList displays;
    for (const AgentTargetList::Display& display : targets.displays) {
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
    ensureApplication();
    HeadlessCaptureProviding* provider = capture();
    const TargetsOutcome outcome = runAsyncOnMain<TargetsOutcome>([provider]() { return listedTargets(provider); });
    if (const auto* failure = std::get_if<TargetsOutcome::Failure>(&outcome.value))
        throw CLIError::captureFailed(failure->message);
    const QByteArray document = JsonWriter::pretty(documentOf(std::get<AgentTargetList>(outcome.value)));
    std::fwrite(document.constData(), 1, static_cast<size_t>(document.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
