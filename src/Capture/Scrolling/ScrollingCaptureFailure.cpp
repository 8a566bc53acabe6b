/*
 * Throws on every call, which the header's noreturn declaration depends on.
 */
#include "Capture/Scrolling/ScrollingCaptureFailure.h"

#include "Capture/CaptureError.h"

void ScrollingCaptureFailure::raise(const QString& reason)
{
    throw CaptureError::captureFailed(reason);
}
