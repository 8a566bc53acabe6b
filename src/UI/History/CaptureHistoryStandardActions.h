#pragma once

#include "History/CaptureHistoryActions.h"

class AlertPresenting;
class BackgroundImageEncoder;
class BackgroundImageWriter;

namespace CaptureHistoryStandardActions {

// Copy to the clipboard (encoded by `encoder`), Save through the save panel (written by `writer`), Reveal
// through the file manager (the folder opened where no file manager shows files; a warning where nothing opens
// it) and the "Image Open Failed" warning, all through `alerts` (which must outlive the window). Editor and pins stay with the caller: the returned value leaves them empty.
CaptureHistoryActions make(AlertPresenting& alerts, const BackgroundImageWriter& writer,
                           const BackgroundImageEncoder& encoder);

}  // namespace CaptureHistoryStandardActions
