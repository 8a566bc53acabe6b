#pragma once

#include "Capture/CaptureMode.h"

// The captures and the recording a global shortcut can start.
class ShortcutCaptures
{
public:
    virtual ~ShortcutCaptures() = default;

    virtual void startCapture(CaptureMode mode) = 0;
    virtual void startRecording() = 0;
    virtual void startAllInOneCapture() = 0;
    virtual void replayLastCapture() = 0;
};
