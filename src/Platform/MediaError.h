#pragma once

#include <QString>

#include <stdexcept>

// A failure of the movie encoder or the microphone. The recording code turns each kind into its own user text;
// the reason is the libraries' or the system's own wording, for the log and for write failures.
class MediaError : public std::runtime_error
{
public:
    enum class Kind {
        moduleUnavailable,       // the media module could not be loaded
        destinationExists,       // a file is already at the movie's path
        videoEncoderUnavailable, // no H.264 encoder, or it refused the settings
        audioEncoderUnavailable, // no AAC encoder, or it refused the settings
        writeFailed,             // the movie file could not be created or written (a full disk, a lost folder)
        noSoundServer,           // no sound server answered
        noMicrophone,            // the sound server names no default source
        microphoneRefused,       // the server refused the record stream
        decodeFailed,            // a movie could not be read back
        noVideoTrack,            // a movie to convert has no video track
        cancelled,               // a conversion was cancelled
    };

    MediaError(Kind kind, const QString& reason)
        : std::runtime_error(reason.toStdString())
        , m_kind(kind)
        , m_reason(reason)
    {
    }

    Kind kind() const { return m_kind; }
    const QString& reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};
