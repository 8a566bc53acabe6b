// Exports the movie named by VX_EXPORT_SOURCE (a 1920 x 1080 recording; bench/scripts/video-export-vs-ffmpeg.sh
// makes a 60 s one) at "720p" and medium quality through the video editor's exporter, as the editor runs it:
// awaited on the main thread's event loop while a 1 ms timer measures how long that thread ever went without
// running its events. Reports the wall time and the longest main-thread gap.

#include "App/VideoEditor/EvenPixelSize.h"
#include "App/VideoEditor/MovieVideoExporter.h"
#include "Platform/MediaModule.h"
#include "Utilities/WaitForTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_ExportTo720pMedium(benchmark::State& state)
{
    const QString sourcePath = qEnvironmentVariable("VX_EXPORT_SOURCE");
    if (sourcePath.isEmpty() || !QFile::exists(sourcePath)) {
        state.SkipWithError("set VX_EXPORT_SOURCE to a 1920x1080 movie");
        return;
    }
    MediaModule media;
    const MovieDescription description = media.describeMovie(sourcePath);
    VideoEditSource source;
    source.originalPath = sourcePath;
    source.duration = description.duration;
    source.hasAudio = description.hasAudio;
    source.sourceSize = {double(description.width), double(description.height)};
    VideoEditState edit;
    edit.selectedTimeRange = MediaTimeRange::fromSeconds(0, description.duration);
    edit.quality = VideoEditState::initialQuality;
    edit.dimensionPreset = VideoDimensionPreset::p720;
    edit.customSize = EvenPixelSize::of(source.sourceSize);
    MovieVideoExporter exporter(media);

    qint64 longestGapMs = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
        });
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        const VideoEditResult result = waitForTask(exporter.exportMovie(source, edit, {}, {}));
        ticker.stop();
        wallSeconds = wall.nsecsElapsed() / 1e9;
        QFile::remove(result.exportedPath);
    }
    state.counters["wall_s"] = wallSeconds;
    state.counters["gui_gap_ms"] = double(longestGapMs);
}

}  // namespace

BENCHMARK(BM_ExportTo720pMedium)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
