#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/CaptureSelectionCaptureResult.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Interactive/InteractiveAreaCaptureResult.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// The interactive capture backends as the capture flow asks for them, by what the user wants. Nothing (an empty
// optional) always means that the user cancelled, never a failure; failures are thrown as CaptureError.
// Main thread.
class ScreenCaptureProviding
{
public:
    virtual ~ScreenCaptureProviding() = default;

    // An area picked with the interactive screenshot tool, with the area when it could be recovered.
    virtual QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() = 0;
    // The display with this identifier, or the one under the pointer.
    virtual QCoro::Task<QImage> captureFullScreen(std::optional<quint32> displayID) = 0;
    // A window picked with the interactive screenshot tool.
    virtual QCoro::Task<std::optional<QImage>> captureWindow() = 0;
    // A selection already known, captured live without any overlay.
    virtual QCoro::Task<QImage> captureSelection(CaptureSelection selection) = 0;
    // Scrolling content: of the selection, or of a region chosen on the overlay first.
    virtual QCoro::Task<std::optional<QImage>> captureScrolling(std::optional<CaptureSelection> selection,
                                                                bool autoScroll) = 0;
    // The application's own overlay, over frozen images of the displays when asked; the image only for the
    // actions that need one.
    virtual QCoro::Task<std::optional<CaptureSelectionCaptureResult>> selectArea(CaptureSelectionRequest request,
                                                                                 bool freezingScreen) = 0;
};
