#pragma once

#include "Capture/Recording/MicrophoneAccess.h"
#include "Capture/Recording/MicrophoneSource.h"

#include <QCoroTask>

#include <memory>
#include <mutex>

class MediaServices;
class MicrophoneCapture;
class QThreadPool;

// The microphone of a recording: the sound server's default source, delivering on the capture's own thread
// ("….recording.microphone-source"). Configured on the first start (a later start only opens the stream again);
// it never reports errors while running: a server that goes away leaves the rest of the movie silent.
class SoundServerMicrophoneSource : public MicrophoneSource
{
public:
    // `media` outlives the source.
    explicit SoundServerMicrophoneSource(MediaServices& media);
    ~SoundServerMicrophoneSource() override;

    // Whether a recording may take sound: the sound server grants its sources to every client without asking, so
    // the microphone is usable when a server answers and names a source to record from; otherwise it tells apart
    // no server answering at all. Asked on `pool`, as an answer can take a few seconds; both outlive the task.
    static QCoro::Task<MicrophoneAccess> access(MediaServices& media, QThreadPool& pool);

    void setOnAudioSampleBuffer(AudioHandler handler) override;
    void setOnError(ErrorHandler handler) override;
    // Throws RecordingError: "No microphone device available." without a server or a default source, "Unable to
    // add microphone input." when the server refuses the stream.
    void start() override;
    void deliverUntil(qint64 presentationTimeNanoseconds) override;
    void stop() override;

private:
    MediaServices& m_media;
    std::unique_ptr<MicrophoneCapture> m_capture;
    std::mutex m_handlerMutex;
    AudioHandler m_onAudioSampleBuffer;
    ErrorHandler m_onError;  // kept for the interface; never called
};
