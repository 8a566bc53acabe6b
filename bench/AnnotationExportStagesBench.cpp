/*
 * Times separate steps of an export on inputs that one helper builds from a fill number and a crop
 * flag. Each benchmark prepares what its step needs before the loop, so the frame case composites
 * first and the PNG case renders first, and neither pays for that in its figures. The render case
 * can also write its last image to disk once the timing is over.
 */
#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Rendering/ImageCompositor.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "App/Editor/AnnotationEditorExport.h"
#include "Storage/BackgroundImageEncoder.h"
#include "support/EditorBenchFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

// The stages of an editor export of a 3840 × 2160 capture with 30 shapes (12 redactions) on each kind of frame,
// one at a time and on this thread: shapes composited at full size, the frame around them, the whole render, and
// the PNG the clipboard gets. VX_EXPORT_DUMP=folder writes each fill's rendered pixels there, to compare two
// builds byte for byte.

namespace {

// Fill numbers: 0 is the default style, 1 a solid colour, 2 a blur, 3 a blur without shadow or
// rounded corners, 4 the default without padding, and 5 no background at all.
AnnotationCompositeInputs stagesInputs(int fillKind, bool cropped)
{
    AnnotationCompositeInputs inputs;
    inputs.source = EditorBenchFixture::screenshot4K();
    inputs.annotations = EditorBenchFixture::thirtyShapes();
    inputs.imageDrawRect = QRectF(0, 0, 3840, 2160);
    // The crop falls between pixels on purpose of the case: its right edge is 37.5 + 3000.5 =
    // 3038, but its bottom edge is 101.25 + 1700.25 = 1801.5.
    if (cropped)
        inputs.cropRect = QRectF(37.5, 101.25, 3000.5, 1700.25);
    AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    const AnnotationBackgroundColor teal{0.1, 0.6, 0.55, 1};
    switch (fillKind) {
    case 1: style.fill = AnnotationBackgroundFills::Solid{teal}; break;
    case 2: style.fill = AnnotationBackgroundFills::Blur{0.5}; break;
    case 3: style.fill = AnnotationBackgroundFills::Blur{0.5}; style.shadow = 0; style.cornerRadius = 0; break;
    case 4: style.padding = 0; break;
    default: break;
    }
    // For 5 the background stays unset, so code that dereferences it, as the frame benchmark does,
    // must not be given that number.
    if (fillKind != 5)
        inputs.background = style;
    return inputs;
}

// Argument 1: the capture as the grabbers hand it over (RGB32) instead of premultiplied.
void BM_Composite(benchmark::State& state)
{
    AnnotationCompositeInputs inputs = stagesInputs(0, false);
    // Converted before the loop, so the conversion is not part of the measured time.
    if (state.range(0) != 0)
        inputs.source = inputs.source.convertToFormat(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ImageCompositor::composite(inputs.source, inputs.annotations, inputs.imageDrawRect));
}
BENCHMARK(BM_Composite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Frame(benchmark::State& state)
{
    const AnnotationCompositeInputs inputs = stagesInputs(int(state.range(0)), false);
    const QImage composited = ImageCompositor::composite(inputs.source, inputs.annotations, inputs.imageDrawRect);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ImageCompositor::frame(composited, *inputs.background, composited, std::nullopt, inputs.imageDrawRect));
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Render(benchmark::State& state)
{
    const AnnotationCompositeInputs inputs = stagesInputs(int(state.range(0)), state.range(1) != 0);
    // Declared outside the loop so that the last result is still there for the dump.
    QImage rendered;
    for (auto _ : state)
        rendered = AnnotationEditorExport::render(inputs);
    if (const QByteArray folder = qgetenv("VX_EXPORT_DUMP"); !folder.isEmpty()) {
        // One fixed 32-bit premultiplied format, so that dumps can be compared whatever format the
        // render returned.
        const QImage straight = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The name holds fill and crop, so the cropped blur goes to render-2-1.raw. The folder
        // must already exist, because opening a file does not create it; if opening fails, the
        // dump is skipped silently.
        QFile file(QString::fromLocal8Bit(folder) + QStringLiteral("/render-%1-%2.raw").arg(state.range(0)).arg(state.range(1)));
        if (file.open(QIODevice::WriteOnly)) {
            // A text line with width and height comes before the raw pixels.
            file.write(QByteArray::number(straight.width()) + ' ' + QByteArray::number(straight.height()) + '\n');
            // Writing line by line, four bytes per pixel, keeps any padding at the end of a scan
            // line out of the file.
            for (int y = 0; y < straight.height(); ++y)
                file.write(reinterpret_cast<const char*>(straight.constScanLine(y)), straight.width() * 4);
        }
    }
}
// Six fills, each without and with the crop, make twelve cases.
BENCHMARK(BM_Render)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ClipboardPng(benchmark::State& state)
{
    const AnnotationCompositeInputs inputs = stagesInputs(0, false);
    const QImage rendered = AnnotationEditorExport::render(inputs);
    for (auto _ : state)
        benchmark::DoNotOptimize(BackgroundImageEncoder::defaultEncode(rendered));
}
BENCHMARK(BM_ClipboardPng)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which loads the platform plugin in its constructor.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
