#pragma once

// What the owner of the recording flow (the application state) learns and decides: whether other work keeps it
// busy, and when the flow records.
class RecordingFlowOwner
{
public:
    virtual ~RecordingFlowOwner() = default;

    // While busy (a capture, another recording), a request is refused without a sign.
    virtual bool isBusy() const = 0;
    virtual void recordingStateChanged(bool recording) = 0;
};
