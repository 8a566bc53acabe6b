#pragma once

#include "Capture/Recording/RecordingResult.h"
#include "CaptureFlow/Recording/VideoThumbnailActions.h"

#include <memory>

// Shows a finished recording's thumbnail, replacing any recording thumbnail on screen; without actions its
// buttons only dismiss. Main thread.
class VideoThumbnailPresenting
{
public:
    virtual ~VideoThumbnailPresenting() = default;
    virtual void show(const RecordingResult& result, std::shared_ptr<VideoThumbnailActions> actions) = 0;
};
