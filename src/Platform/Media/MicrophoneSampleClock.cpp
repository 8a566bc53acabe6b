#include "Platform/Media/MicrophoneSampleClock.h"

#include <cmath>

namespace {

// Readings this far off move the anchor at once: the source paused, or sent sound it had held.
constexpr qint64 jumpNanoseconds = 100'000'000;
// Smoothed readings this far off move it by their distance: well inside one AAC frame (23 ms).
constexpr double driftNanoseconds = 10'000'000;
// How much each reading counts in the smoothed distance: about the last half second of 20 ms buffers.
constexpr double readingWeight = 0.05;

}  // namespace

MicrophoneSampleClock::MicrophoneSampleClock(int sampleRate)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 1)
{
}

qint64 MicrophoneSampleClock::duration(qint64 samples) const
{
    return qint64(std::llround(double(samples) * 1e9 / m_sampleRate));
}

void MicrophoneSampleClock::observe(qint64 position, qint64 heardAtNanoseconds)
{
    const qint64 anchor = heardAtNanoseconds - duration(position);
    if (!m_anchor || std::llabs(anchor - *m_anchor) > jumpNanoseconds) {
        m_anchor = anchor;
        m_drift = 0;
        return;
    }
    m_drift += readingWeight * (double(anchor - *m_anchor) - m_drift);
    if (std::abs(m_drift) > driftNanoseconds) {
        *m_anchor += qint64(std::llround(m_drift));
        m_drift = 0;
    }
}

qint64 MicrophoneSampleClock::timeOf(qint64 position) const
{
    return m_anchor.value_or(0) + duration(position);
}
