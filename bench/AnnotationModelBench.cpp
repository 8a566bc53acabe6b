#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The canvas hit-tests on every pointer movement, topmost first, and snapshots state before and after every edit.

namespace {

const AnnotationColor red(1, 0, 0, 1);

QList<QPointF> strokePoints(int count, double offset)
{
    QList<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append({offset + i * 0.2, offset + 40 * std::sin(i * 0.01)});
    return points;
}

// A busy document: arrows, outlined boxes and ellipses, and long freehand strokes.
AnnotationList busyDocument(int shapes, int strokeLength)
{
    AnnotationList list;
    for (int i = 0; i < shapes; ++i) {
        const double x = (i % 40) * 50.0, y = (i / 40) * 50.0;
        switch (i % 4) {
        case 0: list.append(std::make_shared<ArrowAnnotation>(QPointF(x, y), QPointF(x + 30, y + 20), red, 3)); break;
        case 1: list.append(std::make_shared<RectangleAnnotation>(QRectF(x, y, 30, 20), red, 3, false)); break;
        case 2: list.append(std::make_shared<CircleAnnotation>(QRectF(x, y, 30, 20), red, 3, false)); break;
        default: list.append(std::make_shared<FreehandAnnotation>(strokePoints(strokeLength, x), red, 3)); break;
        }
    }
    return list;
}

}  // namespace

// A pointer movement over empty canvas: every shape is tested, none is hit.
static void BM_TopmostHitTestMiss(benchmark::State& state)
{
    const AnnotationList list = busyDocument(int(state.range(0)), int(state.range(1)));
    const QPointF pointer(-500, -500);
    for (auto _ : state) {
        AnnotationPtr hit;
        for (auto it = list.crbegin(); it != list.crend() && !hit; ++it) {
            if (!(*it)->isHidden() && (*it)->contains(pointer))
                hit = *it;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_TopmostHitTestMiss)->Args({200, 1000})->Args({1000, 5000});

// Before and after states of a long stroke: the point list is shared, not copied.
static void BM_StateCaptureOfLongStroke(benchmark::State& state)
{
    const FreehandAnnotation stroke(strokePoints(int(state.range(0)), 0), red, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnotationStateCapture::capture(stroke));
}
BENCHMARK(BM_StateCaptureOfLongStroke)->Arg(20000);

// A width slider dragged over a selection of 50 shapes: 200 coalesced changes, then one undo and one redo.
static void BM_CoalescedSliderDragAndUndo(benchmark::State& state)
{
    for (auto _ : state) {
        AnnotationDocument document;
        document.add(busyDocument(50, 200));
        for (int step = 0; step < 200; ++step) {
            QList<AnnotationModification> changes;
            for (const AnnotationPtr& shape : document.annotations) {
                const AnnotationStateCapture before = AnnotationStateCapture::capture(*shape);
                shape->applyStyleChannels({std::nullopt, std::nullopt, 1 + step * 0.05});
                changes.append({shape, before, AnnotationStateCapture::capture(*shape)});
            }
            document.editLog.recordModify(changes, step > 0);
        }
        document.undo();
        document.redo();
        benchmark::DoNotOptimize(document.editLog.undoStack().size());
    }
}
BENCHMARK(BM_CoalescedSliderDragAndUndo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
