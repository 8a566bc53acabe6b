// Capture history: admitting a 4K capture without stalling the GUI thread, and opening and scrolling the
// history window with 1,000 items.
//
// Figures reported per run:
//   BM_Admit4KCapture          real time of one record (full PNG + thumbnail written, index persisted);
//                              counter gui_max_block_ms = the longest the GUI thread went without serving a
//                              1 ms timer meanwhile.
//                              counter gui_cpu_ms = the GUI thread's CPU time per record (the 1 ms timer's own
//                              share included).
//   BM_IdleGuiThreadControl    the same watch over an idle event loop: the floor the machine's load sets.
//   BM_OpenWindowThousandItems real time from show() to the grid's first paint.
//   BM_ScrollThousandItems     real time of scrolling top to bottom in 120-pixel steps driven by the event
//                              loop, each step painted; counters worst_step_ms = the slowest step,
//                              gui_max_block_ms as above (thumbnail loads delivered meanwhile included).
#include "App/AppPreferences.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/WorkerPools.h"
#include "UI/History/CaptureHistoryGridView.h"
#include "UI/History/CaptureHistoryWindow.h"
#include "UI/History/CaptureHistoryWindowController.h"
#include "support/InertLoginItem.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>

#include <time.h>

namespace {

QImage desktopLike4K()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 240));
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    for (int y = 0; y < 2160; y += 24) {
        painter.fillRect(0, y, 3840, 2, QColor((y * 7) % 255, 120, 200));
        painter.drawText(20, y + 18, QStringLiteral("Line %1 of a document with some text to compress").arg(y / 24));
    }
    for (int i = 0; i < 40; ++i)
        painter.fillRect((i * 97) % 3600, (i * 53) % 2000, 240, 160, QColor::fromHsv((i * 37) % 360, 160, 220));
    return image;
}

double guiThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest the GUI thread went without serving a 1 ms timer while the watch lived, and the CPU time it used.
// On a loaded machine the longest block includes time the thread waited for a CPU: compare with
// BM_IdleGuiThreadControl, the same watch over an idle event loop.
class GuiThreadBlockWatch
{
public:
    GuiThreadBlockWatch()
        : m_cpuAtStart(guiThreadCpuMs())
    {
        m_sinceTick.start();
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6);
            m_sinceTick.restart();
        });
        m_ticker.start();
    }
    double longestBlockMs() const { return std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6); }
    double cpuMs() const { return guiThreadCpuMs() - m_cpuAtStart; }

private:
    double m_cpuAtStart;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// The GUI thread's figures over a benchmark's iterations: the longest block of any, the mean CPU time of each.
struct GuiThreadTally
{
    double worstBlock = 0;
    double cpu = 0;

    void add(const GuiThreadBlockWatch& watch)
    {
        worstBlock = std::max(worstBlock, watch.longestBlockMs());
        cpu += watch.cpuMs();
    }
    void report(benchmark::State& state) const
    {
        state.counters["gui_max_block_ms"] = worstBlock;
        state.counters["gui_cpu_ms"] = cpu / double(state.iterations());
    }
};

void BM_Admit4KCapture(benchmark::State& state)
{
    const QImage image = desktopLike4K();
    QTemporaryDir folder;
    WorkerPools pools;
    CaptureHistoryStore store(folder.path() + QStringLiteral("/History"), pools);
    store.load();
    GuiThreadTally tally;
    int recorded = 0;
    for (auto _ : state) {
        // A real event loop, which sleeps while it waits (processEvents with a time limit would spin).
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        auto record = [&]() -> QCoro::Task<> {
            if (co_await store.record(image, CaptureSession::begin(CaptureMode::fullscreen), 50, 30))
                ++recorded;
            loop.quit();
        };
        GuiThreadBlockWatch watch;
        auto running = record();
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        tally.add(watch);
    }
    tally.report(state);
    state.counters["recorded"] = recorded;
}
BENCHMARK(BM_Admit4KCapture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of gui_max_block_ms on this machine now: the same watch over 400 ms of an idle event loop.
void BM_IdleGuiThreadControl(benchmark::State& state)
{
    GuiThreadTally tally;
    for (auto _ : state) {
        GuiThreadBlockWatch watch;
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        tally.add(watch);
    }
    tally.report(state);
}
BENCHMARK(BM_IdleGuiThreadControl)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A history of 1,000 items with real thumbnails (one shared picture) and no full images.
struct ThousandItems
{
    QTemporaryDir folder;
    QString root = folder.path() + QStringLiteral("/History");

    ThousandItems()
    {
        QDir().mkpath(root + QStringLiteral("/images"));
        QDir().mkpath(root + QStringLiteral("/thumbnails"));
        const QImage thumbnail = CaptureHistoryStore::makeThumbnail(desktopLike4K(), 440, 330);
        CaptureHistoryIndex index;
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("ITEM-%1").arg(i, 4, 10, QLatin1Char('0'));
            index.items.append({id, {}, 800000000.0 - i * 60, id + QStringLiteral(".png"), 3840, 2160,
                                QStringLiteral("Full Screen"), false, false, false});
            thumbnail.save(root + QStringLiteral("/thumbnails/") + id + QStringLiteral(".jpg"), "JPEG", 70);
        }
        QFile file(root + QStringLiteral("/index.json"));
        file.open(QIODevice::WriteOnly);
        file.write(index.encode());
    }
};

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

void BM_OpenWindowThousandItems(benchmark::State& state)
{
    ThousandItems history;
    WorkerPools pools;
    CaptureHistoryStore store(history.root, pools, {.fullResolutionRecentCount = 10});
    store.load();
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, std::make_shared<InertLoginItem>());
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    for (auto _ : state) {
        CaptureHistoryWindowController controller(store, preferences, *defaults, {}, *platform);
        QElapsedTimer clock;
        clock.start();
        controller.showWindow();
        FirstPaintWatcher watcher;
        controller.window()->grid()->viewport()->installEventFilter(&watcher);
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        controller.window()->grid()->viewport()->removeEventFilter(&watcher);
    }
}
BENCHMARK(BM_OpenWindowThousandItems)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollThousandItems(benchmark::State& state)
{
    ThousandItems history;
    WorkerPools pools;
    CaptureHistoryStore store(history.root, pools);
    store.load();
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, std::make_shared<InertLoginItem>());
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    CaptureHistoryWindowController controller(store, preferences, *defaults, {}, *platform);
    controller.showWindow();
    CaptureHistoryGridView* grid = controller.window()->grid();
    QScrollBar* bar = grid->verticalScrollBar();
    double worstStep = 0;
    GuiThreadTally tally;
    int steps = 0;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        // Driven by the event loop like a wheel held down, so that cards scrolled away are really deleted and
        // finished thumbnail loads are delivered and painted in between.
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        GuiThreadBlockWatch watch;
        QTimer stepper;
        stepper.setInterval(0);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (bar->value() >= bar->maximum()) {
                loop.quit();
                return;
            }
            QElapsedTimer step;
            step.start();
            bar->setValue(bar->value() + 120);
            grid->viewport()->repaint();
            worstStep = std::max(worstStep, double(step.nsecsElapsed()) / 1e6);
            ++steps;
        });
        stepper.start();
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        tally.add(watch);
    }
    tally.report(state);
    state.counters["worst_step_ms"] = worstStep;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_ScrollThousandItems)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
