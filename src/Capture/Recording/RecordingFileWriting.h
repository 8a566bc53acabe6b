#pragma once

#include "Capture/Recording/RecordingFileWriteSummary.h"
#include "Capture/Recording/VideoSampleBuffer.h"
#include "Platform/AudioSampleBuffer.h"

#include <QCoroTask>

#include <exception>
#include <functional>

// Turns a recording's samples into one movie file.
class RecordingFileWriting
{
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    virtual ~RecordingFileWriting() = default;

    // Finishes once the writer takes samples (its encoders open, which may take a moment off the caller's
    // thread); throws RecordingError when it cannot write. Any number of calls.
    virtual QCoro::Task<> waitUntilReady() { co_return; }
    // Both take a sample and return at once, from any thread.
    virtual void appendVideoSampleBuffer(const VideoSampleBuffer& buffer) = 0;
    virtual void appendAudioSampleBuffer(const AudioSampleBuffer& buffer) = 0;
    // Completes the file and reports it; throws RecordingError.
    virtual QCoro::Task<RecordingFileWriteSummary> finishWriting() = 0;
    // Abandons the file and deletes it; returns when done.
    virtual void cancelWriting() = 0;
    // Told, from the writer's thread, when writing the file failed while recording (a full disk): the recording
    // cannot go on. The coordinator forwards it like a source's error.
    virtual void setOnError(ErrorHandler handler) = 0;
};
