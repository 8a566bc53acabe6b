#pragma once

#include "Capture/Recording/RecordingResult.h"
#include "CaptureFlow/Recording/VideoThumbnailActions.h"

// Shows a finished recording's thumbnail, replacing any recording thumbnail on screen. Main thread.
class VideoThumbnailPresenting
{
public:
    virtual ~VideoThumbnailPresenting() = default;
    virtual void show(const RecordingResult& result, VideoThumbnailActions actions) = 0;
};
