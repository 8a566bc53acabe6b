#pragma once

#include "Platform/AudioSampleBuffer.h"

#include <QString>

#include <functional>

// Sound from the sound server's default source. configure() connects and finds the source; start() opens a
// record stream whose buffers reach `onSamples` on the capture's own thread, stamped with the steady clock;
// stop() closes it (a later start() opens another). Failures are thrown as MediaError: noMicrophone when no
// server answers or it names no source, microphoneRefused when the stream cannot be opened; neither ever waits
// longer than a few seconds.
class MicrophoneCapture
{
public:
    using SampleHandler = std::function<void(const AudioSampleBuffer&)>;

    virtual ~MicrophoneCapture();

    virtual void configure() = 0;
    virtual void start(SampleHandler onSamples) = 0;
    virtual void stop() = 0;
};
