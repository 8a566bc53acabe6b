#pragma once

#include "Capture/CaptureSelection.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// The interactive scrolling capture of a region the user has already chosen: its own controls while it runs,
// the stitched image when it ends. Main thread.
class ScrollingCaptureStarting
{
public:
    virtual ~ScrollingCaptureStarting() = default;

    // Nothing when the user cancelled or the capture ended without an image. Throws CaptureError.
    virtual QCoro::Task<std::optional<QImage>> captureScrolling(CaptureSelection selection, bool autoScroll) = 0;
};
