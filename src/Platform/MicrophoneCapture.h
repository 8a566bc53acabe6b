#pragma once

#include "Platform/AudioSampleBuffer.h"

#include <QString>

#include <functional>

// Sound from the sound server's default source. configure() connects and finds the source; start() opens a
// record stream whose buffers reach `onSamples` on the capture's own thread, stamped with the steady clock;
// deliverUntil() waits for the sound of a moment that has passed, which the server may still hold; stop() closes
// the stream (a later start() opens another). Failures are thrown as MediaError: noMicrophone when no
// server answers or it names no source, microphoneRefused when the stream cannot be opened; neither ever waits
// longer than a few seconds.
class MicrophoneCapture
{
public:
    using SampleHandler = std::function<void(const AudioSampleBuffer&)>;

    virtual ~MicrophoneCapture();

    virtual void configure() = 0;
    virtual void start(SampleHandler onSamples) = 0;
    // Blocks until the sound heard up to `steadyNanoseconds` has reached `onSamples`. A server hands sound over
    // in blocks of its own latency (up to seconds), so this waits at most that latency and a moment more;
    // without a running stream it returns at once. Never throws.
    virtual void deliverUntil(qint64 steadyNanoseconds) = 0;
    virtual void stop() = 0;
};
