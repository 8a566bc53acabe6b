#pragma once

#include "History/CaptureHistoryActions.h"

class AlertPresenting;

namespace CaptureHistoryStandardActions {

// Copy to the clipboard, Save through the save panel, Reveal through the file manager and the "Image Open
// Failed" warning, all through `alerts` (which must outlive the window). Editor and pins stay with the caller:
// the returned value leaves them empty.
CaptureHistoryActions make(AlertPresenting& alerts);

}  // namespace CaptureHistoryStandardActions
