#pragma once

#include <functional>

struct RecordingResult;

// Where a recording goes to be edited: a video editing session of the movie, in the video editor window.
class VideoEditorPresenting
{
public:
    virtual ~VideoEditorPresenting() = default;

    // The edited movie reaches `completion`, on a later turn of the main thread.
    virtual void presentVideoEditor(const RecordingResult& result,
                                    std::function<void(const RecordingResult&)> completion) = 0;
};
