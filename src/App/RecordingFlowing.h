#pragma once

#include <chrono>

// The screen recording flow as the application state starts it (its one mode is video).
class RecordingFlowing
{
public:
    virtual ~RecordingFlowing() = default;
    virtual void startRecording() = 0;
    // Stop, from outside the recording's own panel (the tray): keeps the movie. Nothing when none runs.
    virtual void stopRecording() {}
    // At quit: a recording under way is stopped and its movie finished, waiting up to `bound`, so that it stays
    // playable. True when nothing was left unfinished.
    virtual bool finishBeforeQuit(std::chrono::milliseconds /*bound*/) { return true; }
};
