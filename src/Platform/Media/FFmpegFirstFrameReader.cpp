#include "Platform/Media/FFmpegFirstFrameReader.h"

#include "Platform/MediaError.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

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

QImage toImage(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    SwsContext* converter = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                           frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter)
        decodeFailure(QStringLiteral("cannot convert the picture"));
    uint8_t* target[] = {image.bits()};
    const int stride[] = {int(image.bytesPerLine())};
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(converter);
    return image;
}

}  // namespace

namespace FFmpegFirstFrameReader {

QImage read(const QString& path)
{
    DecodeContexts contexts;
    if (!contexts.packet || !contexts.frame)
        decodeFailure(QStringLiteral("out of memory"));
    if (avformat_open_input(&contexts.format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot open the movie"));
    if (avformat_find_stream_info(contexts.format, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot read the movie's tracks"));
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(contexts.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        decodeFailure(QStringLiteral("the movie has no video track"));
    contexts.codec = avcodec_alloc_context3(decoder);
    if (!contexts.codec || avcodec_parameters_to_context(contexts.codec, contexts.format->streams[stream]->codecpar) < 0
        || avcodec_open2(contexts.codec, decoder, nullptr) < 0)
        decodeFailure(QStringLiteral("cannot decode the video track"));
    bool draining = false;
    while (true) {
        if (!draining) {
            const int read = av_read_frame(contexts.format, contexts.packet);
            if (read < 0) {
                draining = true;
                avcodec_send_packet(contexts.codec, nullptr);
            } else {
                if (contexts.packet->stream_index == stream)
                    avcodec_send_packet(contexts.codec, contexts.packet);
                av_packet_unref(contexts.packet);
            }
        }
        const int received = avcodec_receive_frame(contexts.codec, contexts.frame);
        if (received == 0)
            return toImage(contexts.frame);
        if (received == AVERROR_EOF || draining)
            decodeFailure(QStringLiteral("the movie has no picture"));
    }
}

}  // namespace FFmpegFirstFrameReader
