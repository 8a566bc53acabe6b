#pragma once

#include "Capture/CaptureMode.h"

#include <QtGlobal>

#include <optional>

// The screenshot flow as the application state starts it. The flow decides itself whether a start is refused
// (another capture or a recording running).
class CaptureFlowing
{
public:
    virtual ~CaptureFlowing() = default;
    virtual void startCapture(CaptureMode mode) = 0;
    // No display identifier: the display under the pointer.
    virtual void startFullScreenCapture(std::optional<quint32> displayID) = 0;
    virtual void startAllInOneCapture() = 0;
    virtual void replayLastCapture() = 0;
};
