#include "App/AppPreferences.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/XcbScreenSource.h"
#include "support/InertLoginItem.h"

#include <benchmark/benchmark.h>

// Finding the screen under the pointer reads the monitor list from the X server each time (no cache to go
// stale); these measure that round trip and the pure lookups around it.

static void BM_RandrMonitorList(benchmark::State& state)
{
    auto source = XcbScreenSource::create();
    if (!source) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(source->screens());
}
BENCHMARK(BM_RandrMonitorList);

static void BM_ScreenUnderPointer(benchmark::State& state)
{
    auto source = std::shared_ptr<ScreenSource>(XcbScreenSource::create());
    if (!source) {
        state.SkipWithError("no X display");
        return;
    }
    const Screens screens(source);
    for (auto _ : state) {
        const auto location = screens.mouseLocation();
        benchmark::DoNotOptimize(location ? ScreenLocator::screenContaining(*location, screens) : std::nullopt);
    }
}
BENCHMARK(BM_ScreenUnderPointer);

static void BM_LocatePointAmongFourScreens(benchmark::State& state)
{
    std::vector<Screen> screens;
    for (int i = 0; i < 4; ++i) {
        Screen screen;
        screen.displayID = quint32(i + 1);
        screen.frame = QRectF(i * 1920.0, 0, 1920, 1080);
        screens.push_back(screen);
    }
    const QPointF outside(9000, 5000);  // the slowest path: platform lookup, frame search, nearest search
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenLocator::screenContaining(outside, screens));
}
BENCHMARK(BM_LocatePointAmongFourScreens);

static void BM_DecodeStoredSelection(benchmark::State& state)
{
    const QByteArray data = R"({"area":{"localX":100,"localY":50,"width":640,"height":480,"screenID":2}})";
    for (auto _ : state)
        benchmark::DoNotOptimize(StoredCaptureSelection::decode(data));
}
BENCHMARK(BM_DecodeStoredSelection);

// The command line creates a settings store for every capture that remembers its region.
static void BM_CreatePreferences(benchmark::State& state)
{
    auto defaults = UserDefaults::inMemory(
        {{"playSound", false}, {"historyMaxCount", qint64(120)}, {"defaultImageFormat", QString("jpeg")},
         {"capturePreset", QByteArray(R"({"aspectRatio":{"width":16,"height":9}})")},
         {"lastCaptureSelection", QByteArray(R"({"fullscreen":{"screenID":7}})")}});
    const auto login = std::make_shared<InertLoginItem>();
    for (auto _ : state) {
        AppPreferences preferences(*defaults, login);
        benchmark::DoNotOptimize(preferences.lastCaptureSelection());
    }
}
BENCHMARK(BM_CreatePreferences);

BENCHMARK_MAIN();
