// The floor under a still capture in a Wayland session: one round trip of the Screenshot portal (the call, the
// desktop's screenshot, the Response), and the same with the answered file read and decoded, as a capture does.
// Run inside a Wayland session with the desktop portals (bench/scripts/capture-full-wayland-vs-grim.sh).
#include "Platform/Wayland/PortalImageFile.h"
#include "Platform/Wayland/SynchronousPortalCall.h"
#include "Platform/Wayland/ScreenshotPortal.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

PortalResponse screenshotRoundTrip()
{
    return SynchronousPortalCall::call(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                               {QString()}, {{QStringLiteral("interactive"), false}}, ScreenshotPortal::answerBound);
}

void portalRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        const PortalResponse response = screenshotRoundTrip();
        if (response.code != PortalResponse::success) {
            state.SkipWithError("the portal refused the screenshot");
            return;
        }
        benchmark::DoNotOptimize(response.results);
    }
}
BENCHMARK(portalRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void portalScreenshotDecoded(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = ScreenshotPortal::take();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(portalScreenshotDecoded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Reading and decoding the answered file alone (it stays in place between the runs here).
void portalFileDecode(benchmark::State& state)
{
    const QString uri = screenshotRoundTrip().results.value(QStringLiteral("uri")).toString();
    for (auto _ : state) {
        QString reason;
        const QImage image = PortalImageFile::read(uri, &reason);
        if (image.isNull()) {
            state.SkipWithError(reason.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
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
