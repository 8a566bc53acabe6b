/*
 * Feeds microphone samples from a capture object to a handler that can be exchanged at any time,
 * and turns capture errors into recording errors. access() is a separate trial on a pool thread
 * that reports whether a microphone can be set up, without keeping it. start() creates the capture
 * when first needed, and deliverUntil() and stop() do nothing before that.
 */
#include "Capture/Recording/SoundServerMicrophoneSource.h"

#include "Capture/Recording/RecordingError.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaError.h"
#include "Platform/MediaServices.h"
#include "Utilities/DetachedTask.h"

SoundServerMicrophoneSource::SoundServerMicrophoneSource(MediaServices& media)
    : m_media(media)
{
}

SoundServerMicrophoneSource::~SoundServerMicrophoneSource()
{
    // The capture's callback holds a plain `this`, so capturing is stopped before the members it
    // uses are destroyed.
    stop();
}

void SoundServerMicrophoneSource::setOnAudioSampleBuffer(AudioHandler handler)
{
    // The sample callback reads the handler under the same mutex, so it is never copied while
    // being replaced.
    std::lock_guard lock(m_handlerMutex);
    m_onAudioSampleBuffer = std::move(handler);
}

void SoundServerMicrophoneSource::setOnError(ErrorHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_onError = std::move(handler);
}

QCoro::Task<MicrophoneAccess> SoundServerMicrophoneSource::access(MediaServices& media, QThreadPool& pool)
{
    // The task keeps only a pointer to the media services, which must outlive it.
    return DetachedTask::run<MicrophoneAccess>(pool, [server = &media] {
        try {
            // Access is tested by configuring a temporary capture, which is released again at
            // once; nothing is recorded.
            server->createMicrophoneCapture()->configure();
            return MicrophoneAccess::granted;
        } catch (const MediaError& error) {
            qCWarning(lcCapture).noquote() << "No microphone to record from:" << error.reason();
            return error.kind() == MediaError::Kind::noSoundServer ? MicrophoneAccess::noSoundServer
                                                                   : MicrophoneAccess::noMicrophone;
        } catch (const std::exception& error) {
            qCWarning(lcCapture).noquote() << "No microphone to record from:" << error.what();
            return MicrophoneAccess::noMicrophone;
        }
    });
}

void SoundServerMicrophoneSource::start()
{
    try {
        // A capture from an earlier start is reused, but configured anew.
        if (!m_capture)
            m_capture = m_media.createMicrophoneCapture();
        m_capture->configure();
        m_capture->start([this](const AudioSampleBuffer& buffer) {
            AudioHandler handler;
            {
                // The handler is copied under the lock and called outside it, so a handler that
                // sets a new one does not deadlock. A call already under way can still finish with
                // the old handler after the exchange.
                std::lock_guard lock(m_handlerMutex);
                handler = m_onAudioSampleBuffer;
            }
            if (handler)
                handler(buffer);
        });
    } catch (const MediaError& error) {
        qCWarning(lcCapture, "recording: the microphone cannot start: %s", qUtf8Printable(error.reason()));
        // Three known kinds get fixed texts; the others keep the reason they came with. Exceptions
        // other than MediaError pass through unchanged.
        switch (error.kind()) {
        case MediaError::Kind::noSoundServer:
            throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::noSoundServer));
        case MediaError::Kind::noMicrophone:
            throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::noMicrophone));
        case MediaError::Kind::microphoneRefused:
            throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::microphoneInputRefused));
        default:
            throw RecordingError::recordingFailed(error.reason());
        }
    }
}

void SoundServerMicrophoneSource::deliverUntil(qint64 presentationTimeNanoseconds)
{
    if (m_capture)
        m_capture->deliverUntil(presentationTimeNanoseconds);
}

void SoundServerMicrophoneSource::stop()
{
    if (m_capture)
        m_capture->stop();
}
