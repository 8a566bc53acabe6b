#pragma once

// The screen recording flow as the application state starts it (its one mode is video).
class RecordingFlowing
{
public:
    virtual ~RecordingFlowing() = default;
    virtual void startRecording() = 0;
};
