#pragma once

#include <QtGlobal>

#include <vector>

// A run of sound as the microphone delivered it: interleaved 32-bit float samples in the source's own rate and
// channel count, stamped with the steady clock that also stamps the screen's frames.
struct AudioSampleBuffer {
    std::vector<float> samples;        // frames x channels, interleaved
    int sampleRate = 44100;
    int channelCount = 1;
    qint64 presentationTimeNanoseconds = 0;  // when the first sample was heard, std::chrono::steady_clock

    qint64 frameCount() const { return channelCount > 0 ? qint64(samples.size()) / channelCount : 0; }
};
