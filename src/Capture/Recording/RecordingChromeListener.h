#pragma once

// What the recording's chrome tells its session: the presses on its control panel. Main thread.
class RecordingChromeListener
{
public:
    virtual ~RecordingChromeListener() = default;

    virtual void stop() = 0;
    virtual void discard() = 0;
};
