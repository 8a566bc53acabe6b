#pragma once

#include "Capture/Interactive/InteractiveAreaCaptureResult.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// The interactive screenshot tool as the capture provider asks for it: the person drags an area (confirmed with
// Return or the Capture button) or clicks a window, over a still image of every display. Nothing means that the
// person cancelled; failures are thrown as CaptureError (AreaSelectionError without a screen). Main thread.
class InteractiveScreenshotTaking
{
public:
    virtual ~InteractiveScreenshotTaking() = default;

    // The chosen area's pixels, and the area itself when its screen has a display identifier.
    virtual QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() = 0;
    // The clicked window's own pixels (what the still image showed of it when the server cannot give them).
    virtual QCoro::Task<std::optional<QImage>> captureWindow() = 0;
};
