#pragma once

#include "Capture/CaptureSelection.h"

#include <QRectF>
#include <QString>

#include <memory>

class RecordingSession;

// What a recording shows on screen while it runs: the outline around the recorded area and, once recording has
// begun, the control panel with the elapsed time, the microphone indicator, Discard and Stop. It holds no
// recording state: it shows what the session gives it and reports the two presses (Stop, Discard) to its session. It never
// takes the keyboard focus. Main thread.
class RecordingChrome
{
public:
    virtual ~RecordingChrome() = default;

    // Shows the click-through outline around `selection`.
    virtual void showOutline(const CaptureSelection& selection, double strokeWidth) = 0;
    // The area is recorded from now on (whatever the start asked first has been answered): what opens over it now
    // is in the movie.
    virtual void recordingStarts(const CaptureSelection&) {}
    // Shows the panel at `frame` (global points) with `durationText`; presses go to `session` while it lives.
    virtual void showControlPanel(const CaptureSelection& selection, const QRectF& frame, const QString& durationText,
                                  bool microphoneEnabled, std::weak_ptr<RecordingSession> session) = 0;
    virtual void setDurationText(const QString& text) = 0;
    // Hides both at once; the session is never told anything afterwards.
    virtual void close() = 0;
};
