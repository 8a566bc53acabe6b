// The floor under a still capture in a Wayland session: one round trip of the Screenshot portal (the call, the
// desktop's screenshot, the Response), asked both ways the program asks (waited for where the read is made, and
// awaited while the event loop goes on), and the answered file read and decoded, as a capture does.
// Run inside a Wayland session with the desktop portals (bench/scripts/capture-full-wayland-vs-grim.sh).
#include "Platform/PortalScreenshotCall.h"
#include "Platform/Wayland/PortalScreenshot.h"
#include "Utilities/WaitForTask.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

PortalScreenshotRequest::Answer screenshotRoundTrip()
{
    return PortalScreenshotCall::ask(PortalScreenshotRequest::answerBound);
}

void portalRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        const PortalScreenshotRequest::Answer answer = screenshotRoundTrip();
        if (answer.kind != PortalScreenshotRequest::Answer::Kind::answered || answer.code != 0) {
            state.SkipWithError("the portal refused the screenshot");
            return;
        }
        benchmark::DoNotOptimize(answer.uri);
    }
}
BENCHMARK(portalRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void portalScreenshotDecoded(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = PortalScreenshot::decoded(PortalScreenshot::takeFile());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(portalScreenshotDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same awaited on the main thread, as a capture of the application or the command line asks.
void portalScreenshotAwaitedDecoded(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = PortalScreenshot::decoded(waitForTask(PortalScreenshot::takeFileLater()));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(portalScreenshotAwaitedDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Reading and decoding the answered file alone (it stays in place between the runs here).
void portalFileDecode(benchmark::State& state)
{
    const PortalScreenshotRequest::Answer answer = screenshotRoundTrip();
    for (auto _ : state) {
        try {
            const QImage image = PortalScreenshot::decoded(PortalScreenshot::fileOf(answer, PortalScreenshotRequest::answerBound));
            benchmark::DoNotOptimize(image.constBits());
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
}
BENCHMARK(portalFileDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
