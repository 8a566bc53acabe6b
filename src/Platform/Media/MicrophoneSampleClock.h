#pragma once

#include <QtGlobal>

#include <optional>

// When each sample of a sound server's record stream was heard, on the steady clock. The server's latency tells now
// and then how long ago a given sample was heard, but that reading comes late (not before the stream's first
// timing update, while a source may hand over seconds of sound at once) and jitters with the server's blocks and
// the thread's wake-ups, whereas the samples follow one another at the source's rate. So the time of a sample is
// counted from one anchor, set by the first reading, which later readings move only when they stay away from it:
// the sound card's clock drifting from the steady one, or a source that paused.
class MicrophoneSampleClock
{
public:
    explicit MicrophoneSampleClock(int sampleRate);

    // A reading: the sample at `position` (counted from the stream's start, holes included) was heard at
    // `heardAtNanoseconds`.
    void observe(qint64 position, qint64 heardAtNanoseconds);
    // Whether a reading has come.
    bool isKnown() const { return m_anchor.has_value(); }
    // When the sample at `position` was heard; only once known.
    qint64 timeOf(qint64 position) const;

private:
    qint64 duration(qint64 samples) const;

    int m_sampleRate;
    std::optional<qint64> m_anchor;  // when sample 0 was heard
    double m_drift = 0;              // the readings' smoothed distance from the anchor's count, nanoseconds
};
