#pragma once

#include "Capture/Recording/RecordingResult.h"
#include "Capture/VideoEditing/VideoEditSource.h"

#include <QUuid>

#include <functional>

// One request to edit a recording, and who receives the edited movie.
struct VideoEditorSession
{
    QUuid id;  // fresh for every request
    VideoEditSource source;
    std::function<void(const RecordingResult&)> completion;  // main thread
};
