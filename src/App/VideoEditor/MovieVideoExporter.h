#pragma once

#include "App/VideoEditor/VideoExporting.h"

#include <QThreadPool>

#include <mutex>
#include <vector>

class MediaServices;

// The exporter over the media services' conversion (FFmpeg), on a worker thread of its own. The movie is first
// written to a hidden file beside the recording (".<name>.vellumix-<pid>-<random>"); only when its length and first
// frame have been read back, and the keep check has kept it, does it take the free "Edited" name, never replacing
// a file that took that name meanwhile. A failure, a cancel or a movie not kept removes the hidden file, so no
// half-written or unwanted movie is ever left under a name that looks finished.
class MovieVideoExporter : public VideoExporting
{
public:
    explicit MovieVideoExporter(MediaServices& media);
    // Cancels the exports under way and waits for them to end; removes the movies still waiting on their keep check.
    ~MovieVideoExporter() override;

    QCoro::Task<VideoEditResult> exportMovie(VideoEditSource source, VideoEditState state,
                                             std::shared_ptr<MovieConversionControl> control,
                                             KeepCheck keep) override;

    // The whole export on the calling thread, keeping the movie (benchmarks).
    static VideoEditResult exportSynchronously(MediaServices& media, const VideoEditSource& source,
                                               const VideoEditState& state, MovieConversionControl& control);
    static MovieConversionQuality conversionQuality(VideoQualityTier tier);

private:
    // The worker's body: the movie under its hidden name (`exportedPath`), on disk and read back.
    static VideoEditResult writeHidden(MediaServices& media, const VideoEditSource& source,
                                       const VideoEditState& state, MovieConversionControl& control);

    MediaServices& m_media;
    QThreadPool m_worker;
    std::mutex m_mutex;  // guards m_running
    std::vector<std::weak_ptr<MovieConversionControl>> m_running;
    // The hidden movies waiting on their keep check (main thread); shared with the exports, which may outlive this.
    std::shared_ptr<QStringList> m_waiting = std::make_shared<QStringList>();
};
