#pragma once

#include "Capture/Recording/RecordingError.h"

// Writing the movie failed (a full disk), and the movie was cut back to what had been written whole, which stays
// at its path and plays to its end. The recording cannot go on, but it is finished and shown, not thrown away.
class RecordingCutShortError : public LocalizedError
{
public:
    explicit RecordingCutShortError(RecordingError cause) : m_cause(std::move(cause)) {}

    const RecordingError& cause() const { return m_cause; }
    // The cause's text: "Recording failed: …".
    QString errorDescription() const override { return m_cause.errorDescription(); }

private:
    RecordingError m_cause;
};
