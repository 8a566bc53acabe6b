// Redaction filters on a 2000 × 1000 region of a 4K screenshot-sized image.
#include "Annotation/Redaction/AnnotationMosaicRenderer.h"
#include "Annotation/Redaction/GaussianBlurFilter.h"
#include "Annotation/Redaction/PixelateFilter.h"

#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark fetches the image before its timed loop, so building it on the first call is not
// measured. The fixed seed gives every run the same pixels.
const QImage& source()
{
    static const QImage image = [] {
        QImage result(3840, 2160, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator random(7);
        for (int y = 0; y < result.height(); ++y) {
            // Alpha is forced to 255 because a premultiplied colour may not exceed its alpha; when
            // opaque, any random RGB value is valid.
            auto* line = reinterpret_cast<quint32*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0x00ffffffu);
        }
        return result;
    }();
    return image;
}

// Ends at x = 2900 and y = 1600, so at least 560 pixels of image remain on every side.
const QRect kRegion(900, 600, 2000, 1000);

void pixelate(benchmark::State& state)
{
    const QImage& image = source();
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelateFilter::pixelated(image, static_cast<int>(state.range(0)), kRegion));
    // Counts the region's 2,000,000 pixels per iteration, not the whole image, so the reported
    // rate is region pixels per second.
    state.SetItemsProcessed(state.iterations() * kRegion.width() * kRegion.height());
}
BENCHMARK(pixelate)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

void smoothBlur(benchmark::State& state)
{
    const QImage& image = source();
    for (auto _ : state)
        benchmark::DoNotOptimize(GaussianBlurFilter::blurred(image, static_cast<double>(state.range(0)),
                                                             GaussianBlurFilter::EdgeMode::clamp, kRegion));
    state.SetItemsProcessed(state.iterations() * kRegion.width() * kRegion.height());
}
// Each argument is a separate run and reaches the filter as a double through state.range(0).
BENCHMARK(smoothBlur)->Arg(4)->Arg(12)->Arg(112)->Unit(benchmark::kMillisecond);

void secureBlur(benchmark::State& state)
{
    const QImage& image = source();
    // This call takes a QRectF, so the region is converted once outside the timed loop.
    const QRectF region(kRegion);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            AnnotationMosaicRenderer::renderedImage(image, AnnotationMosaicEffect::secureBlur, 12, region));
}
BENCHMARK(secureBlur)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
