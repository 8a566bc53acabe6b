#pragma once

#include "App/VideoEditor/VideoEditResult.h"
#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditState.h"
#include "Platform/MovieConversion.h"

#include <QCoroTask>

#include <memory>

// Writes the edited movie of a recording beside it. Called on the main thread; the work runs elsewhere.
class VideoExporting
{
public:
    virtual ~VideoExporting() = default;

    // The selected range of `source` (clamped to the movie) at the state's size, quality and sound, as a new
    // movie under the free "Edited" name. `control` follows its progress and cancels it. Throws RecordingError
    // (recordingFailed); after a throw no file of the export is left.
    virtual QCoro::Task<VideoEditResult> exportMovie(VideoEditSource source, VideoEditState state,
                                                     std::shared_ptr<MovieConversionControl> control) = 0;
};
