// The settings window: how long from a request to the first paint of its pane, the first time in a process
// (cold: fonts, styles and icons loaded for the first time) and afterwards (warm: closed and opened again), and
// how long a switch of tab takes to its pane's first paint.
//
// Figures reported per run:
//   BM_OpenCold     real time of the process's first open (one iteration; run the program several times).
//   BM_OpenWarm     real time of later opens, the window closed in between.
//   BM_SwitchTab    real time of one tab switch, cycling through the six tabs.
// Run under X: bench/scripts/settings-window-bench.sh [build-dir].
#include "App/AppPreferences.h"
#include "App/SettingsTab.h"
#include "App/UpdaterController.h"
#include "History/CaptureHistoryStore.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/Settings/SettingsWindowController.h"
#include "Utilities/WorkerPools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class FirstPaintWatcher : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// What the application hands the window, over a private settings store and history folder.
struct Application
{
    Application()
        : defaults(UserDefaults::inMemory())
        , preferences(*defaults, LoginItemAccess {[] { return false; }, [](bool) { return true; }})
        , shortcutStore(*defaults)
        , shortcuts(shortcutStore, platform->createGlobalKeyGrabber())
        , history(folder.path(), pools)
        , updater(*defaults, QStringLiteral("1.0"), {})
        , controller(preferences, shortcuts, history,
                     {[this] { return &updater; }, [] {}, [] { return true; }, QString()})
    {
        history.load();
    }

    // Opens (or switches) and waits for the pane's first paint; the time it took in seconds.
    double showAndPaint(std::optional<SettingsTab> tab)
    {
        QElapsedTimer clock;
        clock.start();
        controller.show(tab);
        FirstPaintWatcher watcher;
        controller.window()->pane()->installEventFilter(&watcher);
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        controller.window()->pane()->removeEventFilter(&watcher);
        return seconds;
    }

    void close()
    {
        controller.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    WorkerPools pools;
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    std::unique_ptr<UserDefaults> defaults;
    AppPreferences preferences;
    SystemShortcutStore shortcutStore;
    GlobalShortcuts shortcuts;
    CaptureHistoryStore history;
    UpdaterController updater;
    SettingsWindowController controller;
};

// Made on first use and ended before the QApplication.
std::unique_ptr<Application> shared;

Application& application()
{
    if (!shared)
        shared = std::make_unique<Application>();
    return *shared;
}

void BM_OpenCold(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(application().showAndPaint(std::nullopt));
        application().close();
    }
}
BENCHMARK(BM_OpenCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenWarm(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(application().showAndPaint(std::nullopt));
        application().close();
    }
}
BENCHMARK(BM_OpenWarm)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwitchTab(benchmark::State& state)
{
    const QList<SettingsTab> order {SettingsTab::general, SettingsTab::shortcuts, SettingsTab::screenshots,
                                    SettingsTab::history, SettingsTab::storage, SettingsTab::about};
    application().showAndPaint(std::nullopt);
    qsizetype next = 1;
    for (auto _ : state) {
        state.SetIterationTime(application().showAndPaint(order[next]));
        next = (next + 1) % order.size();
    }
    application().close();
}
BENCHMARK(BM_SwitchTab)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
