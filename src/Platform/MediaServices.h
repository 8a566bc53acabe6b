#pragma once

#include "Platform/MovieEncoder.h"
#include "Platform/MicrophoneCapture.h"

#include <QImage>

#include <memory>

// Movies and sound: the encoder of new recordings, the microphone, and reading a movie's first frame back.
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
};
