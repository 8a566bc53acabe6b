#pragma once

#include <QString>

// Every failure of the stitching code leaves through here as the capture error with its reason.
namespace ScrollingCaptureFailure {

inline const char* const prepareFrame = "Failed to prepare a scrolling capture frame";
inline const char* const extractSlice = "Failed to extract a scrolling capture slice";
inline const char* const readSlice = "Failed to read a scrolling capture slice";
inline const char* const render = "Failed to render the scrolling capture";

[[noreturn]] void raise(const QString& reason);

}  // namespace ScrollingCaptureFailure
