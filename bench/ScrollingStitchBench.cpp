#include "Capture/Scrolling/ScrollingCapturePump.h"

#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>

// The stitching path of a scrolling capture on 1600x1000 BGRA frames of a scrolling text page: every frame moves
// 60 rows (three wheel lines of 20 rows), as the auto-scroller produces them. Run pinned to one core
// (taskset -c 0) to read "frames per second on one core" from items_per_second.
namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 1000;
constexpr int rowsPerFrame = 60;

// A text page as a browser or editor shows it: lines of real glyphs on white, a coloured heading now and then.
QImage textPage(int screens)
{
    QImage page(frameWidth, frameHeight * screens, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    QRandomGenerator random(7);
    static const char* const words[] = {"stitch", "frame", "scroll", "capture", "region", "pixel", "row", "vote",
                                        "signature", "overlap", "inset", "slice", "segment", "compose", "the", "a",
                                        "of", "and", "to", "image", "tall", "window", "content", "page"};
    for (int y = 24, line = 0; y < page.height() - 10; y += 22, ++line) {
        if (line % 17 == 0) {
            painter.fillRect(80, y - 16, 600, 20, QColor::fromHsv(int(random.bounded(360)), 60, 230));
        }
        QString text = QStringLiteral("%1  ").arg(line);
        const int count = 8 + int(random.bounded(14));
        for (int w = 0; w < count; ++w)
            text += QLatin1String(words[random.bounded(int(std::size(words)))]) + QLatin1Char(' ');
        painter.setPen(line % 17 == 0 ? Qt::darkBlue : Qt::black);
        painter.drawText(96, y, text);
    }
    painter.end();
    return page;
}

const QImage& sharedPage()
{
    static const QImage page = textPage(30);
    return page;
}

// A frame that shares the page's memory, as a stream's frame shares its buffer: no copy per frame.
QImage frameAt(const QImage& page, int offset)
{
    return QImage(page.constBits() + qsizetype(offset) * page.bytesPerLine(), frameWidth, frameHeight,
                  page.bytesPerLine(), page.format());
}

template <typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto body = [&]() -> QCoro::Task<> { value = co_await std::move(task); };
    auto running = body();
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

long currentResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Frames handed to the pump one by one, each awaited on the main thread as the capture run does.
static void BM_PumpFramesOfScrollingText(benchmark::State& state)
{
    const QImage& page = sharedPage();
    const int lastOffset = page.height() - frameHeight;
    std::vector<QImage> frames;
    for (int offset = 0; offset <= lastOffset; offset += rowsPerFrame)
        frames.push_back(frameAt(page, offset));
    std::unique_ptr<ScrollingCapturePump> pump;
    std::size_t next = 0;
    quint64 id = 1;
    qint64 appended = 0;
    for (auto _ : state) {
        if (!pump || next == frames.size()) {
            state.PauseTiming();
            pump = std::make_unique<ScrollingCapturePump>(ScrollingFrameRaster(frames[0]), id, 12);
            next = 1;
            state.ResumeTiming();
        }
        const auto result = await(pump->advance({frames[next++], ++id}, std::nullopt));
        appended += result ? result->appendedRows : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["appended_rows_per_frame"] = double(appended) / double(state.iterations());
}
BENCHMARK(BM_PumpFramesOfScrollingText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A still frame costs only the stillness comparison.
static void BM_PumpStillFrames(benchmark::State& state)
{
    const QImage frame = frameAt(sharedPage(), 0);
    ScrollingCapturePump pump(ScrollingFrameRaster(frame), 1, 12);
    quint64 id = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(await(pump.advance({frame, ++id}, std::nullopt)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PumpStillFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole 30-screen capture (30,000 rows) through the pump, plus the final render: peak memory above what the
// page already took. Run it alone (--benchmark_filter=Thirty) so that no earlier benchmark set the peak.
static void BM_ThirtyScreenCapture(benchmark::State& state)
{
    const QImage& page = sharedPage();
    const int lastOffset = page.height() - frameHeight;
    for (auto _ : state) {
        const long before = currentResidentKilobytes();
        ScrollingCapturePump pump(ScrollingFrameRaster(frameAt(page, 0)), 1, 12);
        quint64 id = 1;
        for (int offset = rowsPerFrame; offset <= lastOffset; offset += rowsPerFrame)
            await(pump.advance({frameAt(page, offset), ++id}, std::nullopt));
        const QImage image = await(pump.worker()->renderFinalImage());
        if (image.height() != lastOffset / rowsPerFrame * rowsPerFrame + frameHeight)
            state.SkipWithError("the stitched image does not hold every scrolled row");
        state.counters["image_mb"] = double(image.sizeInBytes()) / (1024.0 * 1024.0);
        state.counters["peak_growth_mb"] = double(peakResidentKilobytes() - before) / 1024.0;
        state.counters["frames"] = double(id);
    }
}
BENCHMARK(BM_ThirtyScreenCapture)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    sharedPage();  // generated once, before any measurement
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
