#include "Platform/Media/FFmpegMovieConverter.h"

#include "Platform/MediaError.h"
#include "Platform/Media/MovieFileOutput.h"

#include <QByteArray>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int movieTimeScale = 600;
constexpr qint64 audioBitRate = 96000;

QString libraryErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

[[noreturn]] void fail(MediaError::Kind kind, const QString& reason)
{
    throw MediaError(kind, reason);
}

// Numbers in filter descriptions are written in the C locale whatever the process's locale is.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

struct PresetChoice { const char* preset; const char* crf; };

PresetChoice presetFor(MovieConversionQuality quality)
{
    switch (quality) {
    case MovieConversionQuality::low: return {"veryfast", "28"};
    case MovieConversionQuality::medium: return {"medium", "23"};
    case MovieConversionQuality::high: return {"slow", "18"};
    }
    return {"medium", "23"};
}

// How long a decoded picture shows, as its packet said; 0 when it did not say.
qint64 frameDuration(const AVFrame* frame)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    return frame->duration;
#else
    return frame->pkt_duration;
#endif
}

// One decoded track of the input, its filter graph and its encoder in the output.
struct Track
{
    int inputIndex = -1;
    AVCodecContext* decoder = nullptr;
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* output = nullptr;
    qint64 startPts = 0;           // the range in the input stream's time base: from the frame at startPts
    qint64 endPts = 0;             // up to the one at endPts, which is left out
    qint64 firstPts = AV_NOPTS_VALUE;  // the first picture kept, which the converted movie starts with
    qint64 lastPts = AV_NOPTS_VALUE;   // the last picture kept so far
    qint64 lastEnd = AV_NOPTS_VALUE;   // where it stops showing
    bool inputFinished = false;    // the decoder has passed the end of the range, or the file ended
    bool passedRangeEnd = false;   // a picture at or after the range's end was decoded
    bool filterClosed = false;

    ~Track()
    {
        avcodec_free_context(&encoder);
        avfilter_graph_free(&graph);
        avcodec_free_context(&decoder);
    }
};

}  // namespace

struct FFmpegMovieConverter::Work
{
    MovieConversionRequest request;
    MovieConversionControl& control;
    AVFormatContext* input = nullptr;
    AVFormatContext* muxer = nullptr;
    std::unique_ptr<MovieFileOutput> file;
    bool fileCreated = false;
    Track video;
    std::optional<Track> audio;
    AVPacket* packet = av_packet_alloc();
    AVPacket* encoded = av_packet_alloc();
    AVFrame* decodedFrame = av_frame_alloc();
    AVFrame* filteredFrame = av_frame_alloc();
    double origin = 0;  // the movie time of the input's first sample, seconds
    qint64 videoFramesWritten = 0;

    Work(const MovieConversionRequest& r, MovieConversionControl& c) : request(r), control(c) {}

    ~Work()
    {
        av_frame_free(&filteredFrame);
        av_frame_free(&decodedFrame);
        av_packet_free(&encoded);
        av_packet_free(&packet);
        audio.reset();
        if (muxer)
            avformat_free_context(muxer);
        avformat_close_input(&input);
    }

    void checkCancelled() const
    {
        if (control.cancelled.load())
            fail(MediaError::Kind::cancelled, QStringLiteral("the conversion was cancelled"));
    }

    [[noreturn]] void writeFailure(int error) const
    {
        const QString written = file ? file->failure() : QString();
        fail(MediaError::Kind::writeFailed, written.isEmpty() ? libraryErrorText(error) : written);
    }

    void openInput()
    {
        if (avformat_open_input(&input, QFile::encodeName(request.sourcePath).constData(), nullptr, nullptr) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot open the movie"));
        if (avformat_find_stream_info(input, nullptr) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot read the movie's tracks"));
        origin = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0.0;
        const AVCodec* videoDecoder = nullptr;
        video.inputIndex = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &videoDecoder, 0);
        if (video.inputIndex < 0 || !videoDecoder)
            fail(MediaError::Kind::noVideoTrack, QStringLiteral("the movie has no video track"));
        openDecoder(video, videoDecoder);
        if (request.includesAudio) {
            const AVCodec* audioDecoder = nullptr;
            const int index = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, video.inputIndex, &audioDecoder, 0);
            if (index >= 0 && audioDecoder) {
                audio.emplace();
                audio->inputIndex = index;
                openDecoder(*audio, audioDecoder);
            }
        }
        for (unsigned i = 0; i < input->nb_streams; ++i)
            if (int(i) != video.inputIndex && (!audio || int(i) != audio->inputIndex))
                input->streams[i]->discard = AVDISCARD_ALL;
    }

    void openDecoder(Track& track, const AVCodec* codec)
    {
        const AVStream* stream = input->streams[track.inputIndex];
        track.decoder = avcodec_alloc_context3(codec);
        if (!track.decoder || avcodec_parameters_to_context(track.decoder, stream->codecpar) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot decode the movie"));
        track.decoder->pkt_timebase = stream->time_base;
        track.decoder->thread_count = 0;
        track.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        if (avcodec_open2(track.decoder, codec, nullptr) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot decode the movie"));
        // The bounds are whole ticks of the editor's time: the nearest tick of the stream is the frame's own.
        track.startPts = qint64(std::llround((origin + request.startSeconds) / av_q2d(stream->time_base)));
        track.endPts = qint64(std::llround((origin + request.endSeconds) / av_q2d(stream->time_base)));
    }

    QByteArray trimBounds(const Track& track) const
    {
        return "start_pts=" + number(track.startPts) + ":end_pts=" + number(track.endPts);
    }

    void linkGraph(Track& track, const char* sourceName, const QByteArray& sourceArguments, const char* sinkName,
                   const QByteArray& description)
    {
        track.graph = avfilter_graph_alloc();
        if (!track.graph)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("out of memory"));
        // Bicubic scaling, as the ffmpeg program's graphs have it.
        track.graph->scale_sws_opts = av_strdup("flags=bicubic");
        if (avfilter_graph_create_filter(&track.source, avfilter_get_by_name(sourceName), "in",
                                         sourceArguments.constData(), nullptr, track.graph) < 0
            || avfilter_graph_create_filter(&track.sink, avfilter_get_by_name(sinkName), "out", nullptr, nullptr,
                                            track.graph) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot build the filters"));
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = track.source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = track.sink;
        const int parsed = avfilter_graph_parse_ptr(track.graph, description.constData(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (parsed < 0 || avfilter_graph_config(track.graph, nullptr) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot build the filters: %1").arg(QString::fromLatin1(description)));
    }

    void buildVideo()
    {
        const AVStream* stream = input->streams[video.inputIndex];
        const AVCodecContext* decoder = video.decoder;
        const AVRational aspect = decoder->sample_aspect_ratio.num > 0 ? decoder->sample_aspect_ratio : AVRational {1, 1};
        const QByteArray sourceArguments = "video_size=" + number(qint64(decoder->width)) + "x"
            + number(qint64(decoder->height)) + ":pix_fmt=" + number(qint64(decoder->pix_fmt)) + ":time_base="
            + number(qint64(stream->time_base.num)) + "/" + number(qint64(stream->time_base.den)) + ":pixel_aspect="
            + number(qint64(aspect.num)) + "/" + number(qint64(aspect.den));
        const int frameRate = std::max(1, request.frameRate);
        // The range is cut before the filters (receiveDecoded()): the frame rate filter then hears where the last
        // picture ends (closeVideoFilter()), which the trim filter would not tell it, and keeps it for its whole time.
        const QByteArray description = "fps=" + number(qint64(frameRate)) + ",scale=" + number(qint64(request.width))
            + ":" + number(qint64(request.height)) + ",format=yuv420p";
        linkGraph(video, "buffer", sourceArguments, "buffersink", description);

        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            fail(MediaError::Kind::videoEncoderUnavailable, QStringLiteral("no libx264 encoder"));
        video.encoder = avcodec_alloc_context3(codec);
        if (!video.encoder)
            fail(MediaError::Kind::videoEncoderUnavailable, QStringLiteral("out of memory"));
        video.encoder->width = request.width;
        video.encoder->height = request.height;
        video.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        video.encoder->sample_aspect_ratio = {1, 1};
        video.encoder->time_base = av_buffersink_get_time_base(video.sink);
        video.encoder->framerate = {frameRate, 1};
        video.encoder->thread_count = 0;
        // No frame reordering, as in a recording: with B-frames the first picture lies two frames into the file
        // and only an edit list brings it to the start, so players that ignore edit lists would play the sound
        // early. At these quality targets the movie is hardly larger without them.
        video.encoder->max_b_frames = 0;
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            video.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const PresetChoice choice = presetFor(request.quality);
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", choice.preset, 0);
        av_dict_set(&options, "crf", choice.crf, 0);
        const int opened = avcodec_open2(video.encoder, codec, &options);
        av_dict_free(&options);
        if (opened < 0)
            fail(MediaError::Kind::videoEncoderUnavailable, libraryErrorText(opened));
        video.output = addStream(video.encoder);
    }

    void buildAudio()
    {
        Track& track = *audio;
        const AVStream* stream = input->streams[track.inputIndex];
        AVCodecContext* decoder = track.decoder;
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&decoder->ch_layout, decoder->ch_layout.nb_channels);
        char layout[64] = {};
        av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
        const QByteArray sourceArguments = "time_base=" + number(qint64(stream->time_base.num)) + "/"
            + number(qint64(stream->time_base.den)) + ":sample_rate=" + number(qint64(decoder->sample_rate))
            + ":sample_fmt=" + QByteArray(av_get_sample_fmt_name(decoder->sample_fmt)) + ":channel_layout=" + layout;
        const AVCodec* codec = avcodec_find_encoder_by_name("aac");
        if (!codec)
            fail(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("no AAC encoder"));
        track.encoder = avcodec_alloc_context3(codec);
        if (!track.encoder)
            fail(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("out of memory"));
        track.encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        track.encoder->sample_rate = decoder->sample_rate;
        av_channel_layout_copy(&track.encoder->ch_layout, &decoder->ch_layout);
        track.encoder->bit_rate = audioBitRate;
        track.encoder->time_base = {1, decoder->sample_rate};
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
            track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(track.encoder, codec, nullptr);
        if (opened < 0)
            fail(MediaError::Kind::audioEncoderUnavailable, libraryErrorText(opened));

        // The encoder's priming (silence) plays in place of the range's first samples, as in a recording: its
        // packets then start at zero and every sample sounds at its own time, whether or not a player follows the
        // edit list that would otherwise skip the priming.
        const QByteArray description = "atrim=" + trimBounds(track) + ",asetpts=PTS-STARTPTS,atrim=start_sample="
            + number(qint64(std::max(track.encoder->initial_padding, 0))) + ",volume=volume="
            + number(std::max(request.volume, 0.0)) + ":precision=float,aformat=sample_fmts=fltp:sample_rates="
            + number(qint64(decoder->sample_rate)) + ":channel_layouts=" + layout;
        linkGraph(track, "abuffer", sourceArguments, "abuffersink", description);

        // The encoder takes whole frames of its own size; the sink cuts the sound into them.
        av_buffersink_set_frame_size(track.sink, unsigned(track.encoder->frame_size));
        track.output = addStream(track.encoder);
    }

    AVStream* addStream(const AVCodecContext* encoder)
    {
        AVStream* stream = avformat_new_stream(muxer, nullptr);
        if (!stream)
            fail(MediaError::Kind::writeFailed, QStringLiteral("out of memory"));
        avcodec_parameters_from_context(stream->codecpar, encoder);
        stream->time_base = encoder->time_base;
        return stream;
    }

    void openOutput()
    {
        if (avformat_alloc_output_context2(&muxer, nullptr, "mov", nullptr) < 0 || !muxer)
            fail(MediaError::Kind::writeFailed, QStringLiteral("no QuickTime muxer"));
        buildVideo();
        if (audio)
            buildAudio();
        file = std::make_unique<MovieFileOutput>(request.outputPath);
        fileCreated = true;
        muxer->pb = file->context();
        muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "video_track_timescale", number(qint64(movieTimeScale)).constData(), 0);
        const int written = avformat_write_header(muxer, &options);
        av_dict_free(&options);
        if (written < 0)
            writeFailure(written);
    }

    void seekToStart()
    {
        if (request.startSeconds <= 0)
            return;
        const qint64 target = qint64(std::llround((origin + request.startSeconds) * AV_TIME_BASE));
        // A failed seek only costs time: the trim filters drop what lies before the start.
        if (avformat_seek_file(input, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(video.decoder);
            if (audio)
                avcodec_flush_buffers(audio->decoder);
        }
    }

    void writeEncoded(Track& track)
    {
        while (true) {
            const int received = avcodec_receive_packet(track.encoder, encoded);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                fail(MediaError::Kind::writeFailed, libraryErrorText(received));
            // Without a duration the muxer loses the last frame's length.
            if (encoded->duration <= 0 && &track == &video)
                encoded->duration = 1;
            av_packet_rescale_ts(encoded, track.encoder->time_base, track.output->time_base);
            encoded->stream_index = track.output->index;
            const int written = av_interleaved_write_frame(muxer, encoded);
            if (written < 0)
                writeFailure(written);
        }
    }

    void encode(Track& track, AVFrame* frame)
    {
        const int sent = avcodec_send_frame(track.encoder, frame);
        if (sent < 0 && sent != AVERROR_EOF)
            fail(MediaError::Kind::writeFailed, libraryErrorText(sent));
        writeEncoded(track);
    }

    void drainFilter(Track& track)
    {
        const AVRational filtered = av_buffersink_get_time_base(track.sink);
        while (true) {
            const int pulled = av_buffersink_get_frame(track.sink, filteredFrame);
            if (pulled == AVERROR(EAGAIN) || pulled == AVERROR_EOF)
                return;
            if (pulled < 0)
                fail(MediaError::Kind::decodeFailed, libraryErrorText(pulled));
            if (filteredFrame->pts != AV_NOPTS_VALUE)
                filteredFrame->pts = av_rescale_q(filteredFrame->pts, filtered, track.encoder->time_base);
            filteredFrame->pict_type = AV_PICTURE_TYPE_NONE;
            if (&track == &video) {
                ++videoFramesWritten;
                const double length = std::max(request.endSeconds - request.startSeconds, 1e-6);
                const double done = filteredFrame->pts * av_q2d(track.encoder->time_base) / length;
                control.fraction.store(std::clamp(done, 0.0, 1.0));
            }
            encode(track, filteredFrame);
            av_frame_unref(filteredFrame);
        }
    }

    void filter(Track& track, AVFrame* frame)
    {
        if (track.filterClosed)
            return;
        if (av_buffersrc_add_frame_flags(track.source, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot filter the movie"));
        if (!frame)
            track.filterClosed = true;
        drainFilter(track);
    }

    void receiveDecoded(Track& track)
    {
        while (true) {
            const int received = avcodec_receive_frame(track.decoder, decodedFrame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                fail(MediaError::Kind::decodeFailed, libraryErrorText(received));
            decodedFrame->pts = decodedFrame->best_effort_timestamp;
            if (decodedFrame->pts != AV_NOPTS_VALUE && decodedFrame->pts >= track.endPts) {
                track.inputFinished = true;
                track.passedRangeEnd = true;
            }
            if (&track == &video)
                keepPicture(decodedFrame);
            else if (!track.inputFinished || decodedFrame->pts < track.endPts)
                filter(track, decodedFrame);
            av_frame_unref(decodedFrame);
        }
    }

    // A picture of the range goes on to the filters, its time counted from the first one kept.
    void keepPicture(AVFrame* frame)
    {
        const qint64 pts = frame->pts;
        if (pts == AV_NOPTS_VALUE || pts < video.startPts || pts >= video.endPts)
            return;
        if (video.firstPts == AV_NOPTS_VALUE)
            video.firstPts = pts;
        // A picture shows until the next one; the last for as long as its packet said, or as the one before it.
        const qint64 shown = frameDuration(frame) > 0 ? frameDuration(frame)
            : video.lastPts != AV_NOPTS_VALUE && pts > video.lastPts ? pts - video.lastPts
            : av_rescale_q(1, {1, std::max(1, request.frameRate)}, input->streams[video.inputIndex]->time_base);
        video.lastPts = pts;
        video.lastEnd = std::min(pts + std::max<qint64>(shown, 1), video.endPts);
        frame->pts = pts - video.firstPts;
        filter(video, frame);
    }

    // Where the last picture kept stops showing: at the range's end when a later picture came (it shows until that
    // one), else at the end of the track (as long as the movie says its video lasts), never past the range. A
    // packet's own length is only a fallback: a movie with reordered frames (B-frames) and an edit list, such as
    // one edited by an earlier version, reads back with packets a tick long.
    qint64 lastPictureEnd() const
    {
        if (video.lastEnd == AV_NOPTS_VALUE)
            return AV_NOPTS_VALUE;
        if (video.passedRangeEnd)
            return video.endPts;
        const AVStream* stream = input->streams[video.inputIndex];
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            return video.lastEnd;
        const qint64 trackStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return std::min(video.endPts, std::max(video.lastEnd, trackStart + stream->duration));
    }

    // The end of the video's input: where the last picture kept stops showing.
    void closeVideoFilter()
    {
        if (video.filterClosed)
            return;
        video.filterClosed = true;
        const qint64 lastEnd = lastPictureEnd();
        const qint64 end = lastEnd != AV_NOPTS_VALUE ? lastEnd - video.firstPts : 0;
        if (av_buffersrc_close(video.source, end, AV_BUFFERSRC_FLAG_PUSH) < 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("cannot filter the movie"));
        drainFilter(video);
    }

    void decode(Track& track, const AVPacket* compressed)
    {
        const int sent = avcodec_send_packet(track.decoder, compressed);
        if (sent < 0 && sent != AVERROR_EOF && sent != AVERROR_INVALIDDATA)
            fail(MediaError::Kind::decodeFailed, libraryErrorText(sent));
        receiveDecoded(track);
    }

    void finishTrack(Track& track)
    {
        decode(track, nullptr);
        if (&track == &video)
            closeVideoFilter();
        else
            filter(track, nullptr);
        encode(track, nullptr);
    }

    MovieConversionOutcome run()
    {
        if (!packet || !encoded || !decodedFrame || !filteredFrame)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("out of memory"));
        checkCancelled();
        openInput();
        openOutput();
        seekToStart();
        while (!(video.inputFinished && (!audio || audio->inputFinished))) {
            checkCancelled();
            const int read = av_read_frame(input, packet);
            if (read == AVERROR_EOF)
                break;
            if (read < 0)
                fail(MediaError::Kind::decodeFailed, libraryErrorText(read));
            if (packet->stream_index == video.inputIndex && !video.inputFinished)
                decode(video, packet);
            else if (audio && packet->stream_index == audio->inputIndex && !audio->inputFinished)
                decode(*audio, packet);
            av_packet_unref(packet);
        }
        checkCancelled();
        finishTrack(video);
        if (audio)
            finishTrack(*audio);
        if (videoFramesWritten == 0)
            fail(MediaError::Kind::decodeFailed, QStringLiteral("no picture lies in the range"));
        const int trailer = av_write_trailer(muxer);
        if (trailer < 0)
            writeFailure(trailer);
        file->close();
        control.fraction.store(1.0);
        return {audio.has_value()};
    }
};

FFmpegMovieConverter::FFmpegMovieConverter(const MovieConversionRequest& request, MovieConversionControl& control)
    : m_work(std::make_unique<Work>(request, control))
{
}

FFmpegMovieConverter::~FFmpegMovieConverter() = default;

namespace {

// A conversion keeps every core busy: it runs a little below the threads a person waits on (the window's), and
// the decoder's and encoder's threads it starts inherit that. An unprivileged process cannot take the priority
// back, so the calling thread keeps it: conversions get a thread of their own (MovieVideoExporter's worker).
void lowerThreadPriority()
{
    const auto thread = id_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < 5)
        setpriority(PRIO_PROCESS, thread, 5);
}

}  // namespace

MovieConversionOutcome FFmpegMovieConverter::run()
{
    if (!m_work)
        fail(MediaError::Kind::writeFailed, QStringLiteral("a conversion runs once"));
    lowerThreadPriority();
    try {
        return m_work->run();
    } catch (...) {
        const bool created = m_work->fileCreated;
        const QString path = m_work->request.outputPath;
        m_work.reset();  // closes the file before it is removed
        if (created)
            QFile::remove(path);
        throw;
    }
}
