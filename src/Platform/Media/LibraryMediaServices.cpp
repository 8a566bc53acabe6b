#include "Platform/Media/LibraryMediaServices.h"

#include "Platform/LogCategories.h"
#include "Platform/Media/FFmpegFirstFrameReader.h"
#include "Platform/Media/FFmpegMovieConverter.h"
#include "Platform/Media/FFmpegMovieDescriber.h"
#include "Platform/Media/FFmpegMovieEncoder.h"
#include "Platform/Media/PulseMicrophoneCapture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

namespace {

// FFmpeg's warnings and errors go to our log instead of stderr, which belongs to the command line's JSON.
void logLibraryMessage(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024] = {};
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    qCWarning(lcCapture, "movie encoder: %s", QString::fromUtf8(line).trimmed().toUtf8().constData());
}

// Other users of FFmpeg in the process (libmpv, in the video editor) put their own logger in and take it out
// again, leaving FFmpeg's default one that writes to stderr: ours goes back in before each piece of work.
void routeLibraryMessages()
{
    av_log_set_callback(&logLibraryMessage);
}

}  // namespace

LibraryMediaServices::LibraryMediaServices()
{
    routeLibraryMessages();
}

std::unique_ptr<MovieEncoder> LibraryMediaServices::createMovieEncoder(const MovieEncoderSettings& settings)
{
    routeLibraryMessages();
    return std::make_unique<FFmpegMovieEncoder>(settings);
}

std::unique_ptr<MicrophoneCapture> LibraryMediaServices::createMicrophoneCapture()
{
    return std::make_unique<PulseMicrophoneCapture>();
}

QImage LibraryMediaServices::firstVideoFrame(const QString& path)
{
    routeLibraryMessages();
    return FFmpegFirstFrameReader::read(path);
}

QList<QImage> LibraryMediaServices::videoFrames(const QString& path, const QList<double>& times, int height)
{
    routeLibraryMessages();
    return FFmpegFirstFrameReader::readAt(path, times, height);
}

MovieDescription LibraryMediaServices::describeMovie(const QString& path)
{
    routeLibraryMessages();
    return FFmpegMovieDescriber::describe(path);
}

MovieConversionOutcome LibraryMediaServices::convertMovie(const MovieConversionRequest& request,
                                                          MovieConversionControl& control)
{
    routeLibraryMessages();
    return FFmpegMovieConverter(request, control).run();
}

extern "C" Q_DECL_EXPORT MediaServices* vellumix_media_services()
{
    static LibraryMediaServices services;
    return &services;
}
