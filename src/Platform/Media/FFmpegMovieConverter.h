#pragma once

#include "Platform/MovieConversion.h"

#include <memory>

// Converts a stretch of a movie into a new QuickTime movie with FFmpeg's libraries: demuxing from a seek just
// before the start, decoding, a filter graph per track (trim, timestamps from zero, constant frame rate, scale,
// 4:2:0 for the video; trim, volume and the encoder's sample format for the sound), libx264 at the quality's
// preset, AAC, and the mov muxer into a file created new. Runs on the calling thread; the decoder, the filters
// and x264 use threads of their own.
class FFmpegMovieConverter
{
public:
    FFmpegMovieConverter(const MovieConversionRequest& request, MovieConversionControl& control);
    ~FFmpegMovieConverter();
    FFmpegMovieConverter(const FFmpegMovieConverter&) = delete;
    FFmpegMovieConverter& operator=(const FFmpegMovieConverter&) = delete;

    // Writes the movie, once; on a failure or a cancel the output file is removed and MediaError thrown.
    MovieConversionOutcome run();

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};
