#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/CaptureSelectionAction.h"

#include <QImage>

#include <optional>

// What the all-in-one overlay answered: the chosen area, the toolbar action, and the selected pixels for the
// actions that need them (capture, copy, annotate, ocr); no image for the others.
struct CaptureSelectionCaptureResult
{
    std::optional<QImage> image;
    CaptureSelection selection;
    CaptureSelectionAction action = CaptureSelectionAction::capture;
};
