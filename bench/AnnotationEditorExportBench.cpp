#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/HighlighterTextLineRecognizing.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "Platform/ImageMemoryReuse.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Editor/AnnotationEditorSceneController.h"
#include "UI/Editor/AnnotationEditorWindow.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/WorkerPools.h"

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
    QFuture<QList<Rect>> recognizeLineRects(const QImage&) override { return QtFuture::makeReadyFuture(QList<Rect>()); }
};

class SilentAlerts final : public AlertPresenting
{
public:
    void showWarning(const QString&, const QString&) override {}
    int confirmUnsavedChanges() override { return thirdButtonReturn; }
    void showScreenRecordingPermissionDenied() override {}
};

QImage screenshot4K()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 0; y < 2160; y += 24)
        painter.drawText(20, y, QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit %1").arg(y));
    return image;
}

AnnotationList shapes()
{
    AnnotationList list;
    const AnnotationColor red(1, 0.23, 0.19);
    const AnnotationMosaicEffect effects[] = {AnnotationMosaicEffect::pixelate, AnnotationMosaicEffect::secureBlur,
                                              AnnotationMosaicEffect::smoothBlur, AnnotationMosaicEffect::blackOut};
    for (int index = 0; index < 12; ++index)
        list.append(std::make_shared<PixelateAnnotation>(Rect(100 + index * 300, 200 + (index % 4) * 400, 260, 180),
                                                         effects[index % 4], 12));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<ArrowAnnotation>(Point(200 + index * 500, 300), Point(400 + index * 500, 700), red, 5));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<RectangleAnnotation>(Rect(150 + index * 550, 1200, 400, 300), red, 4, false));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<TextAnnotation>(QStringLiteral("Note %1").arg(index), Point(300 + index * 550, 1800),
                                                     28, red, std::nullopt));
    return list;
}

void BM_CopyFramed4KWith30Shapes(benchmark::State& state)
{
    AnnotationEditorSessionStore store;
    SilentAlerts alerts;
    WorkerPools pools;
    AnnotationEditorWindow window(store, nullptr, alerts, ImageOutput::on(pools), [] { return std::make_shared<NoTextLines>(); });
    store.present(screenshot4K(), [](const QImage&) {});
    window.showForCurrentSession();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    AnnotationCanvasView* canvas = window.controller().canvasView();
    canvas->orchestrator().mutableDocument().add(shapes());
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
BENCHMARK(BM_CopyFramed4KWith30Shapes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ImageMemoryReuse::keepLargeBuffersForReuse();  // as the program does at start-up
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
