#pragma once

#include "Platform/MovieEncoder.h"
#include "Platform/MicrophoneCapture.h"
#include "Platform/MovieConversion.h"

#include <QImage>

#include <memory>

// Movies and sound: the encoder of new recordings, the microphone, reading a movie back, and converting a part
// of a movie into a new one.
// Callable from any thread.
class MediaServices
{
public:
    virtual ~MediaServices();

    // Checks that the encoders exist and take the settings; creates no file. Throws MediaError.
    virtual std::unique_ptr<MovieEncoder> createMovieEncoder(const MovieEncoderSettings& settings) = 0;
    virtual std::unique_ptr<MicrophoneCapture> createMicrophoneCapture() = 0;
    // The first video frame of the movie at `path`, as Format_RGB32. Throws MediaError.
    virtual QImage firstVideoFrame(const QString& path) = 0;
    // Pictures of the movie at `path` at each of `times` (seconds; the first frame at or after each), scaled to
    // `height` pixels high, as Format_RGB32. Throws MediaError (decodeFailed).
    virtual QList<QImage> videoFrames(const QString& path, const QList<double>& times, int height) = 0;
    // The tracks and length of the movie at `path`. Throws MediaError (decodeFailed).
    virtual MovieDescription describeMovie(const QString& path) = 0;
    // Runs one conversion on the calling thread, reporting through `control`; the thread (and the threads the
    // conversion starts) run at a lower priority from then on, so give it a thread of its own. The output file is removed again
    // when the conversion fails or is cancelled. Throws MediaError: noVideoTrack, cancelled, an encoder
    // unavailable, decodeFailed or writeFailed.
    virtual MovieConversionOutcome convertMovie(const MovieConversionRequest& request,
                                                MovieConversionControl& control) = 0;
};
