#pragma once

#include "App/VideoEditor/VideoEditSource.h"
#include "Capture/Recording/RecordingResult.h"

#include <QUuid>

#include <functional>

// One request to edit a recording, and who receives the edited movie.
struct VideoEditorSession
{
    QUuid id;  // fresh for every request
    VideoEditSource source;
    std::function<void(const RecordingResult&)> completion;  // main thread
};
