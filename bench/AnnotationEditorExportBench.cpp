#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "OCR/HighlighterTextLineRecognizing.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Editor/AnnotationEditorSceneController.h"
#include "UI/Editor/AnnotationEditorWindow.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/WorkerPools.h"
#include "support/EditorBenchFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Copy from the editor (the composite Done hands back, put on the clipboard) of a 3840 × 2160 capture with
// 30 shapes, 12 of them redactions, on a gradient background frame: wall time from the action to the clipboard
// holding the PNG, and the longest stretch the GUI thread was busy meanwhile (gaps between 1 ms timer ticks).
// The editor is on screen with its frame drawn before the first copy, as a user would see it; the counters give
// the median and the first (cold) copy, and the longest block over all copies.

namespace {

class NoTextLines final : public HighlighterTextLineRecognizing
{
public:
    QFuture<QList<QRectF>> recognizeLineRects(const QImage&) override { return QtFuture::makeReadyFuture(QList<QRectF>()); }
};

class SilentAlerts final : public AlertPresenting
{
public:
    void showWarning(const QString&, const QString&, std::function<void()> = {}) override {}
    void confirmUnsavedChanges(std::function<void(int)> answered) override { answered(thirdButtonReturn); }
    void showScreenRecordingPermissionDenied(std::function<void()> = {}) override {}
};

void BM_CopyFramed4KWith30Shapes(benchmark::State& state)
{
    AnnotationEditorSessionStore store;
    SilentAlerts alerts;
    WorkerPools pools;
    AnnotationEditorWindow window(store, nullptr, alerts, ImageOutput::on(pools), [] { return std::make_shared<NoTextLines>(); });
    // Argument 1: the capture as the grabbers hand it over (RGB32) instead of premultiplied.
    const QImage capture = EditorBenchFixture::screenshot4K();
    store.present(state.range(0) != 0 ? capture.convertToFormat(QImage::Format_RGB32) : capture, [](const QImage&) {});
    window.showForCurrentSession();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    AnnotationCanvasView* canvas = window.controller().canvasView();
    canvas->orchestrator().mutableDocument().add(EditorBenchFixture::thirtyShapes());
    window.controller().model()->setBackgroundEnabled(true);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    double longestBlock = 0;
    std::vector<double> copies;
    for (auto _ : state) {
        QApplication::clipboard()->clear();
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, (now - lastTick) / 1e6);
            lastTick = now;
        });
        ticker.start();
        window.copyAction()->trigger();
        lastTick = clock.nsecsElapsed();
        longest = std::max(longest, lastTick / 1e6);
        const auto copied = [] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            return data && data->hasFormat(QStringLiteral("image/png"));
        };
        while (!copied()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (clock.elapsed() > 20000) {
                state.SkipWithError("the clipboard never received the image");
                return;
            }
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        copies.push_back(clock.nsecsElapsed() / 1e6);
        longestBlock = std::max(longestBlock, longest);
    }
    state.counters["longestGuiBlockMs"] = longestBlock;
    if (!copies.empty()) {
        state.counters["firstCopyMs"] = copies.front();
        std::sort(copies.begin(), copies.end());
        state.counters["medianCopyMs"] = copies[copies.size() / 2];
    }
}
BENCHMARK(BM_CopyFramed4KWith30Shapes)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
