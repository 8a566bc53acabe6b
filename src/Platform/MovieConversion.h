#pragma once

#include <QString>

#include <atomic>
#include <functional>

// How hard the H.264 encoder of a conversion works: each tier is an x264 preset with a quality target.
enum class MovieConversionQuality { low, medium, high };

// One re-encoding of a part of a movie into a new QuickTime movie: the video from `startSeconds` to
// `endSeconds` (movie time, within the movie), scaled to `width` x `height` (whole, even) at `frameRate`, and
// when `includesAudio` the first sound track of the same stretch at `volume` (1 keeps it, 0 silences it).
struct MovieConversionRequest
{
    QString sourcePath;
    QString outputPath;  // created new; never an existing file
    double startSeconds = 0;
    double endSeconds = 0;
    int width = 2;
    int height = 2;
    int frameRate = 30;
    MovieConversionQuality quality = MovieConversionQuality::medium;
    bool includesAudio = true;
    double volume = 1.0;
};

// What a conversion wrote.
struct MovieConversionOutcome
{
    bool wroteAudio = false;  // a sound track was written (asked for, and the source had one)
};

// Follows and stops a conversion from another thread: `fraction` grows from 0 to 1 as the movie is written;
// setting `cancelled` ends it soon with MediaError (cancelled).
struct MovieConversionControl
{
    std::atomic<double> fraction {0};
    std::atomic<bool> cancelled {false};
};

// What a movie holds, as read from its file.
struct MovieDescription
{
    double duration = 0;  // seconds of the longest track
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
};
