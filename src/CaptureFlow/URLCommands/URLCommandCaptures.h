#pragma once

#include "Capture/CaptureMode.h"
#include "Capture/CaptureSelection.h"
#include "CaptureFlow/CaptureOutputAction.h"

#include <QtGlobal>

#include <optional>

// The captures and the recording a link can start. An action replaces the after-capture settings.
class URLCommandCaptures
{
public:
    virtual ~URLCommandCaptures() = default;

    // The all-in-one capture (overlay with its toolbar).
    virtual void startAllInOneCapture() = 0;
    // An interactive capture of the mode.
    virtual void startCapture(CaptureMode mode, std::optional<CaptureOutputAction> action) = 0;
    // The rectangle at once, without an overlay.
    virtual void captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> action) = 0;
    virtual void replayLastCapture(std::optional<CaptureOutputAction> action) = 0;
    // No identifier: the display under the pointer.
    virtual void startFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> action) = 0;
    virtual void startSelfTimerCapture(CaptureSelection selection, std::optional<qint64> seconds,
                                       std::optional<CaptureOutputAction> action) = 0;
    // No selection: the user selects the region.
    virtual void startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll) = 0;
    // A screen recording (video).
    virtual void startRecording() = 0;
};
