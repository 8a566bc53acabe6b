/*
 * Times the interactive cost of the canvas by sending synthetic mouse events to a real widget
 * inside a scroll area and running the event loop so that its painting falls inside the timed
 * step. Both benchmarks build the same scene in the same order: image, scroll area, window, then
 * shapes. The drag case adds one selected shape, presses on it and sends one move per iteration,
 * while an event filter on the canvas adds up the painted regions. The full-repaint case has no
 * pointer input and invalidates the whole widget each time.
 */
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "OCR/HighlighterTextLineRecognizing.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "support/EditorBenchFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

// Dragging a selected shape over a 4K screenshot holding 200 shapes, in a 1920 × 1080 window at magnification
// 0.5 and 2: each step is the pointer event, the model update and the repaint it causes (the partial repaint
// of the moved area). Counters: time per step, and the repainted area per step in device pixels.

namespace {

class NoTextLines final : public HighlighterTextLineRecognizing
{
public:
    // The future is already finished and empty, so text recognition adds no work or waiting to the
    // measured steps.
    QFuture<QList<QRectF>> recognizeLineRects(const QImage&) override { return QtFuture::makeReadyFuture(QList<QRectF>()); }
};

// Sums the area of every paint event the canvas receives.
class PaintedArea final : public QObject
{
public:
    // Running total over all paints; the drag benchmark sets it back to zero after the press.
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The rectangles of a region do not overlap, so their areas can be added. The bounding
            // rectangle would also count the untouched space between distant parts.
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += double(rect.width()) * rect.height();
        }
        // False passes the event on to the canvas, which still has to paint.
        return false;
    }
};

// Lays the shapes on a grid of 20 columns and 10 rows, cycling through five kinds. For i = 47 the
// column is 7 and the row 2, so x = 1350 and y = 440, and 47 % 5 = 2 gives an ellipse. The last
// cell starts at (3630, 1910), so the grid stays within 3840 × 2160.
void populate(AnnotationCanvasView& canvas)
{
    const AnnotationColor red(1, 0.23, 0.19);
    AnnotationList shapes;
    for (int i = 0; i < 200; ++i) {
        const double x = (i % 20) * 190.0 + 20, y = (i / 20) * 210.0 + 20;
        switch (i % 5) {
        case 0: shapes.append(std::make_shared<ArrowAnnotation>(QPointF(x, y), QPointF(x + 120, y + 80), red, 3)); break;
        case 1: shapes.append(std::make_shared<RectangleAnnotation>(QRectF(x, y, 150, 90), red, 3, false)); break;
        case 2: shapes.append(std::make_shared<CircleAnnotation>(QRectF(x, y, 150, 90), red, 3, false)); break;
        case 3: shapes.append(std::make_shared<TextAnnotation>(QStringLiteral("Step %1").arg(i), QPointF(x, y), 20, red, std::nullopt)); break;
        default: shapes.append(std::make_shared<PixelateAnnotation>(QRectF(x, y, 120, 60), AnnotationMosaicEffect::pixelate, 12)); break;
        }
    }
    // This replaces the whole list, so a shape a caller wants to add must be appended after this
    // call.
    canvas.orchestrator().mutableDocument().annotations = shapes;
}

// Delivers the event synchronously: the handlers have run on return, but a repaint they request
// with update() waits for the event loop. The buttons argument is the state after the event, so a
// release passes none.
void sendMouse(QWidget* target, QEvent::Type type, const QPointF& position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void BM_DragSelectedShape(benchmark::State& state)
{
    const double magnification = state.range(0) / 100.0;
    AnnotationCanvasScrollArea area;
    auto* canvas = new AnnotationCanvasView(QSizeF(3840, 2160), std::make_shared<NoTextLines>());
    canvas->setSourceImage(EditorBenchFixture::screenshot4K());
    area.setCanvas(canvas);
    area.resize(1920, 1080);
    area.show();
    populate(*canvas);
    auto tool = std::make_shared<RectangleToolHandler>();
    canvas->orchestrator().setCurrentToolHandler(tool);
    canvas->orchestrator().handleToolChanged();
    canvas->setMagnification(magnification);
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    // The dragged shape: filled, in the visible top-left part of the image.
    auto dragged = std::make_shared<RectangleAnnotation>(QRectF(200, 1900, 160, 100), AnnotationColor(0, 0.5, 1), 3, true);
    canvas->orchestrator().mutableDocument().annotations.append(dragged);
    canvas->orchestrator().selectAnnotations({dragged->id()});
    // Lets the first paints happen before the filter is installed and the timing starts.
    QApplication::processEvents();

    PaintedArea painted;
    canvas->installEventFilter(&painted);
    // The press lands on the centre of the dragged rectangle: 200 + 160 / 2 = 280 and 1900 + 100 /
    // 2 = 1950.
    const QPointF start = canvas->canvasToWidget(QPointF(280, 1950));
    sendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QApplication::processEvents();
    // Drops what the press itself repainted, so the counter covers the moves alone.
    painted.pixels = 0;
    int step = 0;
    for (auto _ : state) {
        // A triangle wave: steps 0 to 49 give 0 to 49, step 50 gives 50, step 51 gives 49, and
        // step 100 is back at 0. Each position is taken from the start point, so the shape does
        // not drift however many iterations run.
        const double offset = (step % 100) < 50 ? (step % 50) : 50 - (step % 50);
        sendMouse(canvas, QEvent::MouseMove, start + QPointF(offset * 2, offset), Qt::LeftButton);
        QApplication::processEvents();  // the repaint
        ++step;
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
    // The lower bound of 1 avoids a division by zero if the loop ran no step.
    state.counters["painted_px_per_step"] = benchmark::Counter(painted.pixels / std::max(step, 1));
    state.counters["canvas_px"] = benchmark::Counter(double(canvas->width()) * canvas->height());
}
// The arguments are percentages: 50 is magnification 0.5 and 200 is 2.
BENCHMARK(BM_DragSelectedShape)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The whole visible canvas, for comparison: what every step would cost without partial repaints.
void BM_FullRepaint(benchmark::State& state)
{
    const double magnification = state.range(0) / 100.0;
    AnnotationCanvasScrollArea area;
    auto* canvas = new AnnotationCanvasView(QSizeF(3840, 2160), std::make_shared<NoTextLines>());
    canvas->setSourceImage(EditorBenchFixture::screenshot4K());
    area.setCanvas(canvas);
    area.resize(1920, 1080);
    area.show();
    populate(*canvas);
    canvas->setMagnification(magnification);
    QApplication::processEvents();
    for (auto _ : state) {
        // Only marks the widget as dirty; the paint itself runs in the event processing that
        // follows.
        canvas->update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FullRepaint)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is constructed, so the default
    // must be set before it. A platform already given in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
