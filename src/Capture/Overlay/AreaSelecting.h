#pragma once

#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/AreaSelectionOutcome.h"

#include <QCoroTask>

#include <optional>

// How flows ask the user for an area of the screen. Called on the main thread; the task finishes when the user
// confirms (an outcome) or cancels (nothing). Throws AreaSelectionError when there is no screen to show on.
class AreaSelecting
{
public:
    virtual ~AreaSelecting() = default;
    virtual QCoro::Task<std::optional<AreaSelectionOutcome>> selectArea(CaptureSelectionRequest request) = 0;
};
