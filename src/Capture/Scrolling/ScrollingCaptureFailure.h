#pragma once

#include <QString>

// Every failure of the stitching code leaves through here as the capture error with its reason.
namespace ScrollingCaptureFailure {

// Reasons are user texts, looked up when the capture error is described.
inline const char* const prepareFrame = QT_TRANSLATE_NOOP("L10n", "Failed to prepare a scrolling capture frame");
inline const char* const extractSlice = QT_TRANSLATE_NOOP("L10n", "Failed to extract a scrolling capture slice");
inline const char* const readSlice = QT_TRANSLATE_NOOP("L10n", "Failed to read a scrolling capture slice");
inline const char* const render = QT_TRANSLATE_NOOP("L10n", "Failed to render the scrolling capture");

[[noreturn]] void raise(const QString& reason);

}  // namespace ScrollingCaptureFailure
