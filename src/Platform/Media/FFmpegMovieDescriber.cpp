/*
 * Opens a movie with libavformat, lets it probe the streams, and folds them into one description,
 * throwing MediaError if either step fails.
 */
#include "Platform/Media/FFmpegMovieDescriber.h"

#include "Platform/MediaError.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace FFmpegMovieDescriber {

MovieDescription describe(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("cannot open the movie"));
    // Declared only after the open succeeded, since a failed avformat_open_input frees the context
    // itself; from here the throw below and the return both close it.
    struct Closer { AVFormatContext*& format; ~Closer() { avformat_close_input(&format); } } closer {format};
    if (avformat_find_stream_info(format, nullptr) < 0)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("cannot read the movie's tracks"));
    MovieDescription description;
    double longestTrack = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        // Ticks times the stream's time base give seconds: 90000 ticks of 1/30000 are 3.
        if (stream->duration != AV_NOPTS_VALUE)
            longestTrack = std::max(longestTrack, stream->duration * av_q2d(stream->time_base));
        // The first video stream sets the size; later ones leave it unchanged.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !description.hasVideo) {
            description.hasVideo = true;
            description.width = stream->codecpar->width;
            description.height = stream->codecpar->height;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            description.hasAudio = true;
        }
    }
    // The container's length is in microseconds, so 2500000 becomes 2.5; without one the longest
    // track counts, or 0 if no track states a length.
    description.duration = format->duration != AV_NOPTS_VALUE ? double(format->duration) / AV_TIME_BASE : longestTrack;
    description.duration = std::max(description.duration, 0.0);
    return description;
}

}  // namespace FFmpegMovieDescriber
