#pragma once

#include "Platform/MediaServices.h"

// The media services of the module: FFmpeg for movies, libpulse for the microphone. The module's exported
// factory makes one for the process's life.
class LibraryMediaServices : public MediaServices
{
public:
    LibraryMediaServices();

    std::unique_ptr<MovieEncoder> createMovieEncoder(const MovieEncoderSettings& settings) override;
    std::unique_ptr<MicrophoneCapture> createMicrophoneCapture() override;
    QImage firstVideoFrame(const QString& path) override;
    QList<QImage> videoFrames(const QString& path, const QList<double>& times, int height) override;
    MovieDescription describeMovie(const QString& path) override;
    MovieConversionOutcome convertMovie(const MovieConversionRequest& request, MovieConversionControl& control) override;
};
