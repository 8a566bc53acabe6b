#pragma once

#include "App/VideoEditor/VideoEditResult.h"
#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditState.h"
#include "Platform/MovieConversion.h"

#include <QCoroTask>

#include <functional>
#include <memory>

// Writes the edited movie of a recording beside it. Called on the main thread; the work runs elsewhere.
class VideoExporting
{
public:
    // Asked on the main thread once the movie is written and read back, before it takes its name: true keeps it,
    // false drops it. It may take its time (a question of the person's still open); the movie waits meanwhile.
    using KeepCheck = std::function<QCoro::Task<bool>()>;

    virtual ~VideoExporting() = default;

    // The selected range of `source` (clamped to the movie) at the state's size, quality and sound, as a new
    // movie under the free "Edited" name. `control` follows its progress and cancels it; `keep`, when given,
    // decides whether the finished movie is kept (a movie it drops ends as a cancelled export). Throws
    // RecordingError (recordingFailed); after a throw no file of the export is left.
    virtual QCoro::Task<VideoEditResult> exportMovie(VideoEditSource source, VideoEditState state,
                                                     std::shared_ptr<MovieConversionControl> control,
                                                     KeepCheck keep) = 0;
};
