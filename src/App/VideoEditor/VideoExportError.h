#pragma once

// The messages an export fails with, carried by RecordingError::recordingFailed (English keys, translated when
// described).
namespace VideoExportError {

extern const char* const videoTrackUnavailable;
extern const char* const trimRangeEmpty;
extern const char* const sessionUnavailable;
extern const char* const cancelled;
extern const char* const failed;

}  // namespace VideoExportError
