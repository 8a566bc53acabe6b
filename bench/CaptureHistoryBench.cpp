// Capture history: admitting a 4K capture without stalling the GUI thread, and opening and scrolling the
// history window with 1,000 items.
//
// Figures reported per run:
//   BM_Admit4KCapture          real time of one record (full PNG + thumbnail written, index persisted);
//                              counter gui_max_block_ms = the longest the GUI thread went without serving a
//                              1 ms timer meanwhile.
//   BM_OpenWindowThousandItems real time from show() to the grid's first paint.
//   BM_ScrollThousandItems     real time of scrolling top to bottom in 120-pixel steps, each step painted;
//                              counter worst_step_ms = the slowest step.
#include "App/AppPreferences.h"
#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/WorkerPools.h"
#include "UI/History/CaptureHistoryGridView.h"
#include "UI/History/CaptureHistoryWindow.h"
#include "UI/History/CaptureHistoryWindowController.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>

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

LoginItemAccess noLoginItem()
{
    return LoginItemAccess {[] { return false; }, [](bool) { return true; }};
}

void BM_Admit4KCapture(benchmark::State& state)
{
    const QImage image = desktopLike4K();
    QTemporaryDir folder;
    WorkerPools pools;
    CaptureHistoryStore store(folder.path() + QStringLiteral("/History"), pools);
    double worstBlock = 0;
    for (auto _ : state) {
        bool finished = false;
        QElapsedTimer clock;
        clock.start();
        auto record = [&]() -> QCoro::Task<> {
            co_await store.record(image, CaptureSession::begin(CaptureMode::fullscreen), 50, 30);
            finished = true;
        };
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstBlock = std::max(worstBlock, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        auto running = record();
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["gui_max_block_ms"] = worstBlock;
}
BENCHMARK(BM_Admit4KCapture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, noLoginItem());
    for (auto _ : state) {
        CaptureHistoryWindowController controller(store, preferences, *defaults, {});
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
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, noLoginItem());
    CaptureHistoryWindowController controller(store, preferences, *defaults, {});
    controller.showWindow();
    QScrollBar* bar = controller.window()->grid()->verticalScrollBar();
    double worstStep = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        bar->setValue(0);
        for (int value = 0; value <= bar->maximum(); value += 120) {
            QElapsedTimer step;
            step.start();
            bar->setValue(value);
            controller.window()->grid()->viewport()->repaint();
            QCoreApplication::processEvents();
            worstStep = std::max(worstStep, double(step.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["worst_step_ms"] = worstStep;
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
