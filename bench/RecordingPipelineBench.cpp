// Records a region of the screen through the whole recording pipeline (display stream, writer, coordinator)
// for VX_RECORDING_SECONDS seconds (30 by default) and reports the frames written and dropped against the
// frames the frame rate asks for, with the process's CPU time. Memory is set up as the application sets it up
// (large blocks mapped on their own), so per-frame allocations cost here what they cost there. With
// VX_RECORDING_MOVIE the movie is written there and kept. bench/scripts/recording-vs-ffmpeg.sh runs it next to
// ffmpeg's own screen grabber on a screen that changes every frame.

#include "Capture/Recording/DisplayScreenRecordingSource.h"
#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/RecordingCaptureCoordinator.h"
#include "Capture/Screens.h"
#include "Capture/StreamConfiguration.h"
#include "Platform/FreedMemory.h"
#include "Platform/MediaModule.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_RecordRegion(benchmark::State& state)
{
    const double seconds = qEnvironmentVariableIsSet("VX_RECORDING_SECONDS") ? qEnvironmentVariable("VX_RECORDING_SECONDS").toDouble() : 30;
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int frameRate = 30;
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    const Screens screens {platform->createScreenSource()};
    const Screen screen = screens.all().front();
    const QRectF selection(0, 0, width, height);
    const StreamConfiguration stream = DisplayScreenRecordingSource::configuration(screen.frame, screen.backingScaleFactor, selection, frameRate, true);
    MediaModule media;
    WorkerPools pools;
    QTemporaryDir folder;
    for (auto _ : state) {
        const QString movie = qEnvironmentVariableIsSet("VX_RECORDING_MOVIE")
            ? qEnvironmentVariable("VX_RECORDING_MOVIE")
            : folder.filePath(QStringLiteral("bench-%1.mov").arg(state.iterations()));
        auto writer = std::make_shared<MovieRecordingFileWriter>(media, movie, QSize(stream.width, stream.height), frameRate, false);
        auto coordinator = RecordingCaptureCoordinator::create(
            std::make_shared<DisplayScreenRecordingSource>(*platform, screens, screen, selection, frameRate, true), nullptr,
            writer, pools.userInitiated());
        waitForTask(coordinator->start());
        const auto started = std::chrono::steady_clock::now();
        QThread::usleep(qint64(seconds * 1e6));
        const double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        waitForTask(coordinator->finish(false));
        const double expected = recorded * frameRate;
        state.counters["expected_frames"] = expected;
        state.counters["written_frames"] = double(writer->writtenVideoFrames());
        state.counters["dropped_by_writer"] = double(writer->droppedVideoFrames());
        state.counters["dropped_percent"] = 100.0 * std::max(0.0, expected - double(writer->writtenVideoFrames())) / expected;
    }
}

}  // namespace

BENCHMARK(BM_RecordRegion)->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    FreedMemory::returnLargeBlocksWhenFreed();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
