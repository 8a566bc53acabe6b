// The settings window: how long from a request to the first paint of its pane, the first time in a process
// (cold: fonts, styles and icons loaded for the first time) and afterwards (warm: closed and opened again), and
// how long a switch of tab takes to its pane's first paint.
//
// Figures reported per run:
//   BM_OpenCold     real time of the process's first open (one iteration; run the program several times).
//   BM_OpenWarm     real time of later opens, the window closed in between.
//   BM_SwitchTab    real time of one tab switch, cycling through the six tabs.
// Run under X: bench/scripts/settings-window-bench.sh [build-dir].
#include "App/AppState.h"
#include "App/SettingsTab.h"
#include "Platform/UserDefaults.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/VellumixApp.h"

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

// The application's parts over a private settings store, with a home of its own (the history folder).
VellumixApp::Parts privateParts(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    VellumixApp::Parts parts;
    parts.defaults = UserDefaults::inMemory();
    return parts;
}

// The application, its settings window opened as the tray row and links open it.
struct Application
{
    Application()
        : app(privateParts(home))
    {
        // The window opener is there once this instance owns the session.
        while (!app.state().settingsWindow.isRegistered())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    SettingsWindow* window() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* settings = qobject_cast<SettingsWindow*>(widget); settings && settings->isVisible())
                return settings;
        return nullptr;
    }

    // Opens (or switches) and waits for the pane's first paint; the time it took in seconds.
    double showAndPaint(std::optional<SettingsTab> tab)
    {
        QElapsedTimer clock;
        clock.start();
        app.state().settingsWindow.request(tab ? std::optional<QString>(tab->rawValue()) : std::nullopt);
        FirstPaintWatcher watcher;
        window()->pane()->installEventFilter(&watcher);
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        window()->pane()->removeEventFilter(&watcher);
        return seconds;
    }

    void close()
    {
        window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir home;
    VellumixApp app;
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
