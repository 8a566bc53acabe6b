#include "Platform/Media/FFmpegMovieEncoder.h"

#include "Platform/MediaError.h"
#include "Platform/Media/FFmpegAudioTrack.h"
#include "Platform/Media/MovieFileOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert.h>

#include <cmath>

namespace {

// The track counts a frame as this many ticks. Demuxers that do not take a fragment's sample durations (FFmpeg's
// before 6) give a packet the stream's frame rate from the H.264 timing, unless the track's time scale is below
// 1000: then they make it one tick.
constexpr int ticksPerFrame = 1000;

QString encoderErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

FFmpegMovieEncoder::FFmpegMovieEncoder(const MovieEncoderSettings& settings)
    : m_settings(settings)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        throw MediaError(MediaError::Kind::videoEncoderUnavailable, QStringLiteral("no libx264 encoder"));
    m_video = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_video || !m_frame || !m_packet) {
        release();
        throw MediaError(MediaError::Kind::videoEncoderUnavailable, QStringLiteral("out of memory"));
    }
    const int frameRate = std::max(1, settings.frameRate);
    m_video->width = settings.width;
    m_video->height = settings.height;
    m_video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Frames are counted on the frame rate's grid: the stream's timing says how long each lasts, so every packet
    // carries its duration, and their times increase by whole frames.
    m_video->time_base = AVRational {1, frameRate};
    m_video->framerate = AVRational {frameRate, 1};
    m_video->bit_rate = settings.videoBitRate;
    // A key frame every second starts a fragment every second.
    m_video->gop_size = frameRate;
    // No frame reordering: the first frame is shown at time zero without an edit list, and a frame leaves the
    // encoder a few frames after it came in. Frame threads (not slices) keep both cores busy.
    m_video->max_b_frames = 0;
    m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_video->priv_data, "preset", "veryfast", 0);
    if (const int error = avcodec_open2(m_video, encoder, nullptr); error < 0) {
        release();
        throw MediaError(MediaError::Kind::videoEncoderUnavailable, encoderErrorText(error));
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = settings.width;
    m_frame->height = settings.height;
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        release();
        throw MediaError(MediaError::Kind::videoEncoderUnavailable, QStringLiteral("out of memory"));
    }
    if (settings.includesAudio) {
        try {
            m_audio = std::make_unique<FFmpegAudioTrack>(settings.audioSampleRate, settings.audioChannelCount,
                                                         settings.audioBitRate, true);
        } catch (...) {
            release();
            throw;
        }
    }
}

FFmpegMovieEncoder::~FFmpegMovieEncoder()
{
    release();
}

void FFmpegMovieEncoder::release()
{
    if (m_format) {
        m_format->pb = nullptr;
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    m_output.reset();
    m_audio.reset();
    sws_freeContext(m_converter);
    m_converter = nullptr;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
}

void FFmpegMovieEncoder::start()
{
    m_output = std::make_unique<MovieFileOutput>(m_settings.path, MovieFileOutput::Naming::hiddenUntilPublished);
    if (avformat_alloc_output_context2(&m_format, nullptr, "mov", nullptr) < 0 || !m_format)
        throw MediaError(MediaError::Kind::writeFailed, QStringLiteral("no QuickTime muxer"));
    m_format->pb = m_output->context();
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
    m_videoStream = avformat_new_stream(m_format, nullptr);
    if (!m_videoStream)
        throw MediaError(MediaError::Kind::writeFailed, QStringLiteral("out of memory"));
    avcodec_parameters_from_context(m_videoStream->codecpar, m_video);
    m_videoStream->time_base = m_video->time_base;
    if (m_audio) {
        m_audioStream = avformat_new_stream(m_format, nullptr);
        if (!m_audioStream)
            throw MediaError(MediaError::Kind::writeFailed, QStringLiteral("out of memory"));
        avcodec_parameters_from_context(m_audioStream->codecpar, m_audio->codec());
        m_audioStream->time_base = m_audio->codec()->time_base;
    }
    AVDictionary* options = nullptr;
    // An empty header and a fragment per key frame: every completed fragment on disk is playable.
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov", 0);
    av_dict_set(&options, "video_track_timescale",
                QByteArray::number(qint64(std::max(1, m_settings.frameRate)) * ticksPerFrame).constData(), 0);
    const int error = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (error < 0)
        fail(error);
}

void FFmpegMovieEncoder::fail(int error)
{
    stopAfterFailure();
    const QString written = m_output ? m_output->failure() : QString();
    throw MediaError(MediaError::Kind::writeFailed, written.isEmpty() ? encoderErrorText(error) : written);
}

void FFmpegMovieEncoder::stopAfterFailure()
{
    if (m_failed)
        return;
    m_failed = true;
    keepPlayablePart();
}

void FFmpegMovieEncoder::keepPlayablePart()
{
    // A write that failed may have left part of a fragment (a full disk takes what fits): without it, the file
    // ends where the last complete one does and plays to its end.
    if (!m_output || !m_output->isPublished() || m_playableBytes <= 0)
        return;
    if (m_output->cutBackTo(m_playableBytes))
        m_keptNanoseconds = m_playableNanoseconds;
    else
        m_output->remove();
}

void FFmpegMovieEncoder::writeVideoFrame(const QImage& frame, qint64 presentationTimeNanoseconds)
{
    if (m_failed || m_finished || frame.isNull())
        return;
    const qint64 pts = frameSlot(presentationTimeNanoseconds);
    if (pts <= m_lastVideoPTS)
        return;
    if (!m_output) {
        try {
            start();
        } catch (...) {
            stopAfterFailure();
            throw;
        }
    }
    const QImage pixels = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                              || frame.format() == QImage::Format_ARGB32_Premultiplied
                          ? frame
                          : frame.convertToFormat(QImage::Format_RGB32);
    if (av_frame_make_writable(m_frame) < 0)
        fail(AVERROR(ENOMEM));
    if (pixels.width() == m_settings.width && pixels.height() == m_settings.height) {
        // A frame of the movie's size, the usual case, is only converted: libyuv does that several times faster
        // than swscale (whose 4:2:0 chroma from BGRA is plain C), which at 30 frames a second is a good part of
        // the recording's CPU time. Both use the same BT.601 studio-range matrix.
        libyuv::ARGBToI420(pixels.constBits(), int(pixels.bytesPerLine()), m_frame->data[0], m_frame->linesize[0],
                           m_frame->data[1], m_frame->linesize[1], m_frame->data[2], m_frame->linesize[2],
                           m_settings.width, m_settings.height);
    } else {
        m_converter = sws_getCachedContext(m_converter, pixels.width(), pixels.height(), AV_PIX_FMT_BGRA,
                                           m_settings.width, m_settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                           nullptr, nullptr, nullptr);
        if (!m_converter)
            fail(AVERROR(ENOMEM));
        const uint8_t* source[] = {pixels.constBits()};
        const int stride[] = {int(pixels.bytesPerLine())};
        sws_scale(m_converter, source, stride, 0, pixels.height(), m_frame->data, m_frame->linesize);
    }
    m_frame->pts = pts;
    m_lastVideoPTS = pts;
    encodeVideo(m_frame);
    if (m_audio)
        m_audio->allowUntil(pictureEndNanoseconds(), [this](AVPacket* packet) { writePacket(packet, m_audioStream, m_audio->codec()); });
}

qint64 FFmpegMovieEncoder::frameSlot(qint64 presentationTimeNanoseconds) const
{
    const double exact = double(presentationTimeNanoseconds) * std::max(1, m_settings.frameRate) / 1e9;
    // A grab that comes a little late or early (a busy machine) takes the slot after the last frame while it is
    // within a frame of it; otherwise, after a stall, the nearest one. A frame is never moved by a frame or more.
    const qint64 next = m_lastVideoPTS + 1;
    return std::abs(exact - double(next)) < 1 ? next : qint64(std::llround(exact));
}

qint64 FFmpegMovieEncoder::pictureEndNanoseconds() const
{
    // The last frame shows for one frame's time.
    return qint64(std::llround(double(m_lastVideoPTS + 1) * 1e9 / std::max(1, m_settings.frameRate)));
}

void FFmpegMovieEncoder::encodeVideo(AVFrame* frame)
{
    if (const int error = avcodec_send_frame(m_video, frame); error < 0 && error != AVERROR_EOF)
        fail(error);
    while (avcodec_receive_packet(m_video, m_packet) == 0) {
        if (m_packet->duration <= 0)
            m_packet->duration = 1;  // a frame: the last one's is what the track's end is made of
        const bool key = m_packet->flags & AV_PKT_FLAG_KEY;
        const qint64 packetFrame = m_packet->pts;
        writePacket(m_packet, m_videoStream, m_video);
        av_packet_unref(m_packet);
        if (!key || ++m_videoKeyPackets < 2)
            continue;
        // The muxer completes a fragment when a key frame follows it, and the packet's write flushed it: the file
        // now ends with a whole fragment, whose pictures reach this frame. From the second key frame on, the file
        // holds a playable movie and may have its name.
        m_playableBytes = avio_tell(m_format->pb);
        m_playableNanoseconds = qint64(std::llround(double(packetFrame) * 1e9 / std::max(1, m_settings.frameRate)));
        if (m_videoKeyPackets == 2) {
            try {
                m_output->publish();
            } catch (...) {
                stopAfterFailure();
                throw;
            }
        }
    }
}

bool FFmpegMovieEncoder::hasPublishedFile() const
{
    return m_output && m_output->isPublished();
}

void FFmpegMovieEncoder::writePacket(AVPacket* packet, AVStream* stream, AVCodecContext* codec)
{
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Each track's packets come in order; the QuickTime muxer needs no interleaving across tracks, and waiting
    // for one would hold the video back while the sound is late.
    if (const int error = av_write_frame(m_format, packet); error < 0)
        fail(error);
}

void FFmpegMovieEncoder::writeAudio(const AudioSampleBuffer& buffer, qint64 presentationTimeNanoseconds)
{
    if (m_failed || m_finished || !m_audio || !m_output)
        return;
    m_audio->write(buffer, presentationTimeNanoseconds,
                   [this](AVPacket* packet) { writePacket(packet, m_audioStream, m_audio->codec()); });
}

void FFmpegMovieEncoder::finish()
{
    if (m_failed || m_finished || !m_output)
        return;
    m_finished = true;
    encodeVideo(nullptr);
    // The sound ends with the picture: a microphone whose last buffers had not come by now is padded with
    // silence, and sound stamped after the last frame is cut.
    if (m_audio)
        m_audio->finish(pictureEndNanoseconds(),
                        [this](AVPacket* packet) { writePacket(packet, m_audioStream, m_audio->codec()); });
    if (const int error = av_write_trailer(m_format); error < 0)
        fail(error);
    m_playableBytes = avio_tell(m_format->pb);
    m_playableNanoseconds = pictureEndNanoseconds();
    try {
        m_output->close();
    } catch (...) {
        stopAfterFailure();
        throw;
    }
}

void FFmpegMovieEncoder::abandon()
{
    m_finished = true;
    release();
}
