#pragma once

#include "History/AnnotationRoute.h"
#include "History/CaptureHistoryOutputs.h"
#include "History/CaptureHistoryPinning.h"

#include <memory>

// What a history card does with an item beyond the store itself. The application owner gives its editor route,
// its clipboard, save panel, file manager and alerts, and its pins; a missing part makes its actions do nothing.
struct CaptureHistoryActions
{
    // Open and Annotate.
    std::shared_ptr<AnnotationRoute> editor;
    std::shared_ptr<CaptureHistoryOutputs> outputs;
    // Must outlive the window and the actions its cards started.
    CaptureHistoryPinning* pins = nullptr;
};
