/*
 * Opens a movie, decodes forward to a wanted picture and converts it to an RGB32 QImage. Both
 * entry points open the file with openVideo(), let decodeUntil() leave a picture in the shared
 * frame, and hand that to toImage(). One read takes the first picture that decodes, while the
 * other seeks for each time in turn with the same open decoder. Failures leave as exceptions, and
 * DecodeContexts releases the library's objects on the way out.
 */
#include "Platform/Media/FFmpegFirstFrameReader.h"

#include "Platform/MediaError.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Owns what one read opens. The library's free functions accept null, so a read that fails halfway
// is cleaned up too.
struct DecodeContexts {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~DecodeContexts()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

[[noreturn]] void decodeFailure(const QString& reason)
{
    throw MediaError(MediaError::Kind::decodeFailed, reason);
}

// Scales into a frame of the library's own (its rows padded and aligned as its vector code writes them: it
// writes whole blocks of pixels past a row's end, which a tightly sized picture does not have), then copies the
// picture out.
QImage toImage(const AVFrame* frame, QSize size = {})
{
    // No size asked for means the picture's own.
    if (size.isEmpty())
        size = QSize(frame->width, frame->height);
    SwsContext* converter = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                           size.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter)
        decodeFailure(QStringLiteral("cannot convert the picture"));
    AVFrame* scaled = av_frame_alloc();
    if (scaled) {
        scaled->format = AV_PIX_FMT_RGB32;
        scaled->width = size.width();
        scaled->height = size.height();
    }
    if (!scaled || av_frame_get_buffer(scaled, 0) < 0) {
        // Freed by hand before the throw, because DecodeContexts does not own these two.
        av_frame_free(&scaled);
        sws_freeContext(converter);
        decodeFailure(QStringLiteral("out of memory"));
    }
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
    sws_freeContext(converter);
    // The library's RGB32 is QImage's: 0xffRRGGBB words. copy() makes a picture of its own, tightly sized.
    const QImage image = QImage(scaled->data[0], size.width(), size.height(), scaled->linesize[0], QImage::Format_RGB32)
                             .copy();
    // Only after copy(): the QImage made around these rows does not own them.
    av_frame_free(&scaled);
    if (image.isNull())
        decodeFailure(QStringLiteral("out of memory"));
    return image;
}

// Opens the movie's first video track for decoding; returns its index.
int openVideo(DecodeContexts& contexts, const QString& path)
{
    if (!contexts.packet || !contexts.frame)
        decodeFailure(QStringLiteral("out of memory"));
    if (avformat_open_input(&contexts.format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot open the movie"));
    if (avformat_find_stream_info(contexts.format, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot read the movie's tracks"));
    const AVCodec* decoder = nullptr;
    // The library picks the stream and its decoder together; a video stream without a decoder
    // fails like a missing one.
    const int stream = av_find_best_stream(contexts.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        decodeFailure(QStringLiteral("the movie has no video track"));
    contexts.codec = avcodec_alloc_context3(decoder);
    if (!contexts.codec || avcodec_parameters_to_context(contexts.codec, contexts.format->streams[stream]->codecpar) < 0
        || avcodec_open2(contexts.codec, decoder, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot decode the video track"));
    return stream;
}

// Decodes up to the first picture at or after `target` (in the track's time base), or the last one when the
// movie ends before it; it is left in contexts.frame. False when no picture decodes at all.
bool decodeUntil(DecodeContexts& contexts, int stream, int64_t target)
{
    // Holds the latest picture before the target. With a target of 100 and pictures at 80, 95 and
    // 110, the one at 110 is taken; if the movie ends after 95, that one is.
    AVFrame* last = av_frame_alloc();
    bool haveLast = false;
    bool draining = false;
    bool found = false;
    while (!found) {
        if (!draining) {
            const int read = av_read_frame(contexts.format, contexts.packet);
            if (read < 0) {
                draining = true;
                // An empty packet makes the decoder give out the pictures it still holds; from
                // here on the loop only receives.
                avcodec_send_packet(contexts.codec, nullptr);
            } else {
                if (contexts.packet->stream_index == stream)
                    avcodec_send_packet(contexts.codec, contexts.packet);
                av_packet_unref(contexts.packet);
            }
        }
        const int received = avcodec_receive_frame(contexts.codec, contexts.frame);
        if (received == 0) {
            const int64_t time = contexts.frame->best_effort_timestamp;
            // A picture without a timestamp cannot be compared with the target, so it is taken as
            // it is.
            if (time == AV_NOPTS_VALUE || time >= target) {
                found = true;
            } else {
                av_frame_unref(last);
                av_frame_move_ref(last, contexts.frame);
                haveLast = true;
            }
        } else if (received == AVERROR_EOF || (draining && received != 0)) {
            break;
        }
    }
    if (!found && haveLast) {
        av_frame_unref(contexts.frame);
        av_frame_move_ref(contexts.frame, last);
        found = true;
    }
    av_frame_free(&last);
    return found;
}

}  // namespace

namespace FFmpegFirstFrameReader {

QImage read(const QString& path)
{
    DecodeContexts contexts;
    const int stream = openVideo(contexts, path);
    // The lowest possible target, so the first picture to decode is at or after it.
    if (!decodeUntil(contexts, stream, INT64_MIN))
        decodeFailure(QStringLiteral("the movie has no picture"));
    return toImage(contexts.frame);
}

QList<QImage> readAt(const QString& path, const QList<double>& times, int height)
{
    DecodeContexts contexts;
    const int stream = openVideo(contexts, path);
    const AVStream* track = contexts.format->streams[stream];
    // Times count from the track's start, which need not be zero. With a time base of 1/512 and a
    // start of 1,024 ticks, the origin is 2 s and a time of 0.5 s becomes tick 1,280.
    const double origin = track->start_time != AV_NOPTS_VALUE ? track->start_time * av_q2d(track->time_base) : 0.0;
    QList<QImage> pictures;
    for (const double seconds : times) {
        const int64_t target = int64_t((origin + std::max(seconds, 0.0)) / av_q2d(track->time_base));
        // Lands on a keyframe at or before the target, from which decodeUntil() can work forward.
        // If that fails, decoding begins at the start of the track.
        if (av_seek_frame(contexts.format, stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(contexts.format, stream, 0, AVSEEK_FLAG_BACKWARD);
        // Drops pictures left from the last position and ends any draining, after which the
        // decoder would take no more packets. This lets the times come in any order.
        avcodec_flush_buffers(contexts.codec);
        if (!decodeUntil(contexts, stream, target))
            decodeFailure(QStringLiteral("the movie has no picture"));
        const AVFrame* frame = contexts.frame;
        // A 1920x1080 picture at height 90 becomes 160 wide. Very narrow ones keep at least 2
        // pixels.
        const int width = frame->height > 0 ? std::max(2, int(std::lround(double(height) * frame->width / frame->height))) : height;
        pictures.append(toImage(frame, QSize(width, std::max(height, 2))));
        av_frame_unref(contexts.frame);
    }
    return pictures;
}

}  // namespace FFmpegFirstFrameReader
