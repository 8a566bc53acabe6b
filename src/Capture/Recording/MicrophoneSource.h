#pragma once

#include "Platform/AudioSampleBuffer.h"

#include <exception>
#include <functional>

// Where a recording's sound comes from. Both callbacks may be called from the source's own thread. start(),
// deliverUntil() and stop() block until the sound server answered (a few seconds at most): call them off the main
// thread.
class MicrophoneSource
{
public:
    using AudioHandler = std::function<void(const AudioSampleBuffer&)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    virtual ~MicrophoneSource() = default;

    virtual void setOnAudioSampleBuffer(AudioHandler handler) = 0;
    virtual void setOnError(ErrorHandler handler) = 0;
    // Starts delivering; throws RecordingError when it cannot.
    virtual void start() = 0;
    // Blocks until the sound heard up to `presentationTimeNanoseconds` (the steady clock of the samples) has
    // reached the audio callback, however long the sound server still held it; returns at once when not running.
    virtual void deliverUntil(qint64 presentationTimeNanoseconds) = 0;
    virtual void stop() = 0;
};
