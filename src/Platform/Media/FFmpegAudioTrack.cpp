/*
 * Turns microphone buffers into AAC packets through a resampler, a sample fifo and the encoder.
 * Positions are counted in track samples: m_queuedUntil is where the fifo's input ends,
 * m_encodedUntil where the encoder's input ends, and m_encodeLimit how far encoding may go.
 * write() fills the fifo and allowUntil() raises the limit; both then encode the whole frames that
 * are ready. finish() comes last, since it drains the encoder.
 */
#include "Platform/Media/FFmpegAudioTrack.h"

#include "Platform/MediaError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Stamps and sample counts may disagree by this much before the track jumps to the stamps' time: less than one
// AAC frame (23 ms), and more than the microphone's clock lets its stamps drift before it corrects them.
constexpr double resyncSeconds = 0.02;

QString avErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

FFmpegAudioTrack::FFmpegAudioTrack(int sampleRate, int channelCount, qint64 bitRate, bool globalHeader)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("no AAC encoder"));
    m_codec = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet)
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("out of memory"));
    // Planar float is also what the resampler puts out and the fifo stores, so samples pass
    // between them without another conversion.
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_codec->sample_rate = sampleRate;
    av_channel_layout_default(&m_codec->ch_layout, channelCount);
    m_codec->bit_rate = bitRate;
    // One tick is one sample, so sample positions serve directly as frame timestamps.
    m_codec->time_base = AVRational {1, sampleRate};
    if (globalHeader)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int error = avcodec_open2(m_codec, encoder, nullptr); error < 0)
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, avErrorText(error));
    // Only a starting size, since av_audio_fifo_write() grows the fifo when sound has to wait for
    // the picture.
    m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channelCount, std::max(4096, m_codec->frame_size * 4));
    if (!m_fifo)
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("out of memory"));
}

FFmpegAudioTrack::~FFmpegAudioTrack()
{
    swr_free(&m_resampler);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

void FFmpegAudioTrack::prepareResampler(int inputRate, int inputChannels)
{
    if (m_resampler && inputRate == m_resamplerRate && inputChannels == m_resamplerChannels)
        return;
    // Also sets the pointer to null, so a failed rebuild is not mistaken for a usable resampler at
    // the next call.
    swr_free(&m_resampler);
    AVChannelLayout inputLayout;
    av_channel_layout_default(&inputLayout, inputChannels);
    const int error = swr_alloc_set_opts2(&m_resampler, &m_codec->ch_layout, AV_SAMPLE_FMT_FLTP, m_codec->sample_rate,
                                          &inputLayout, AV_SAMPLE_FMT_FLT, inputRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (error < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("cannot resample %1 Hz, %2 channels").arg(inputRate).arg(inputChannels));
    }
    m_resamplerRate = inputRate;
    m_resamplerChannels = inputChannels;
}

// `frames` must not be negative, for it sizes the block of zeros. 10,000 frames go out as 4,096,
// 4,096 and 1,808.
void FFmpegAudioTrack::appendSilence(qint64 frames)
{
    const int channels = m_codec->ch_layout.nb_channels;
    std::vector<float> zeros(std::size_t(std::min<qint64>(frames, 4096)), 0.0f);
    // Every channel reads the same block of zeros.
    std::vector<void*> planes(std::size_t(channels), zeros.data());
    while (frames > 0) {
        const int count = int(std::min<qint64>(frames, qint64(zeros.size())));
        av_audio_fifo_write(m_fifo, planes.data(), count);
        frames -= count;
        m_queuedUntil += count;
    }
}

void FFmpegAudioTrack::write(const AudioSampleBuffer& buffer, qint64 presentationTimeNanoseconds, const PacketSink& sink)
{
    if (buffer.channelCount < 1 || buffer.sampleRate < 1 || buffer.frameCount() == 0)
        return;
    prepareResampler(buffer.sampleRate, buffer.channelCount);
    const int rate = m_codec->sample_rate;
    const int channels = m_codec->ch_layout.nb_channels;
    const int inputFrames = int(buffer.frameCount());
    // swr_get_out_samples() gives an upper bound that counts what the resampler still holds from
    // earlier buffers.
    std::vector<std::vector<float>> output(std::size_t(channels),
        std::vector<float>(std::size_t(swr_get_out_samples(m_resampler, inputFrames)) + 16));
    std::vector<uint8_t*> outputPlanes;
    for (std::vector<float>& plane : output)
        outputPlanes.push_back(reinterpret_cast<uint8_t*>(plane.data()));
    const uint8_t* input = reinterpret_cast<const uint8_t*>(buffer.samples.data());
    // Zero when the resampler has kept the input for later; there is then nothing to place.
    const int converted = swr_convert(m_resampler, outputPlanes.data(), int(output.front().size()), &input, inputFrames);
    if (converted <= 0)
        return;

    // Where the stamp puts these samples on the track, against where the samples so far reach.
    const qint64 stampedAt = samplesAt(presentationTimeNanoseconds);
    // At 48,000 Hz this is 960 samples. With 48,000 queued, a stamp at 48,500 is simply appended,
    // one at 49,000 gets 1,000 samples of silence first, and one at 46,000 loses up to 2,000
    // samples from its front.
    const qint64 tolerance = qint64(resyncSeconds * rate);
    int skip = 0;
    if (!m_placed) {
        // The first sound takes its stamp's place exactly: silence before it, or what was heard before the
        // movie's start cut.
        if (stampedAt > 0)
            appendSilence(stampedAt);
        else
            skip = int(std::min<qint64>(converted, -stampedAt));
        // A buffer wholly before the movie's start leaves this false, so the next one is still
        // placed exactly, without the tolerance.
        m_placed = skip < converted;
    } else if (stampedAt > m_queuedUntil + tolerance) {
        appendSilence(stampedAt - m_queuedUntil);
    } else if (stampedAt + tolerance < m_queuedUntil) {
        skip = int(std::min<qint64>(converted, m_queuedUntil - stampedAt));
    }
    // Skipped samples do not advance m_queuedUntil, as the track already covers their time.
    if (skip < converted) {
        std::vector<void*> planes;
        for (std::vector<float>& plane : output)
            planes.push_back(plane.data() + skip);
        av_audio_fifo_write(m_fifo, planes.data(), converted - skip);
        m_queuedUntil += converted - skip;
    }
    encodeAvailable(false, sink);
}

qint64 FFmpegAudioTrack::samplesAt(qint64 nanoseconds) const
{
    return qint64(std::llround(double(nanoseconds) * m_codec->sample_rate / 1e9));
}

void FFmpegAudioTrack::allowUntil(qint64 nanoseconds, const PacketSink& sink)
{
    // The limit does not move back here, even if a caller reports an earlier time.
    m_encodeLimit = std::max(m_encodeLimit, samplesAt(nanoseconds));
    encodeAvailable(false, sink);
}

// Whole frames while the picture is ahead of them; with `all`, the last short frame up to the limit too.
void FFmpegAudioTrack::encodeAvailable(bool all, const PacketSink& sink)
{
    // An encoder that names no frame size gets blocks of 1,024 samples.
    const int frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    // So the priming plays in place of the track's first samples, and every later sample at its own time.
    if (m_encodedUntil == 0 && m_codec->initial_padding > 0) {
        // Runs once, at the track's start, and waits until the whole priming length is both queued
        // and allowed. With `all` it drops what there is, so a very short track can still end.
        const qint64 primed = std::min<qint64>({av_audio_fifo_size(m_fifo), m_codec->initial_padding, m_encodeLimit});
        if (primed < m_codec->initial_padding && !all)
            return;
        av_audio_fifo_drain(m_fifo, int(primed));
        // Set to the full padding even if fewer samples were dropped; the first frame's timestamp
        // then makes up for the encoder's delay.
        m_encodedUntil = m_codec->initial_padding;
    }
    for (;;) {
        // With 3,000 samples queued, 2,500 allowed and frames of 1,024, two frames go out and 452
        // allowed samples wait; with `all` they make a short third frame.
        const qint64 allowed = std::min<qint64>(av_audio_fifo_size(m_fifo), m_encodeLimit - m_encodedUntil);
        if (allowed < (all ? 1 : frameSize))
            break;
        const int count = int(std::min<qint64>(frameSize, allowed));
        // Clears the fields as well as the buffer, so they are set again before
        // av_frame_get_buffer(), which sizes the new buffer from them. The encoder may still hold
        // a reference to the old one.
        av_frame_unref(m_frame);
        m_frame->nb_samples = count;
        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = m_codec->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
        if (av_frame_get_buffer(m_frame, 0) < 0)
            throw MediaError(MediaError::Kind::audioEncoderUnavailable, QStringLiteral("out of memory"));
        av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), count);
        // The encoder's packets start at zero and players sound them all, its priming (silence) first, for there
        // is no edit list in a fragmented movie to skip it.
        m_frame->pts = m_encodedUntil;
        m_encodedUntil += count;
        sendFrame(m_frame, sink);
    }
}

void FFmpegAudioTrack::finish(qint64 endNanoseconds, const PacketSink& sink)
{
    const qint64 end = samplesAt(endNanoseconds);
    // Silence has to be queued before the last encoding pass, or the track would end before the
    // picture.
    if (m_queuedUntil < end)
        appendSilence(end - m_queuedUntil);
    // Assigned, not raised: an end earlier than the limit so far must still cut the sound.
    m_encodeLimit = end;
    encodeAvailable(true, sink);
    // Drops the samples past the end.
    av_audio_fifo_reset(m_fifo);
    // A null frame tells the encoder to give out the packets it still holds.
    sendFrame(nullptr, sink);
}

void FFmpegAudioTrack::sendFrame(AVFrame* frame, const PacketSink& sink)
{
    if (const int error = avcodec_send_frame(m_codec, frame); error < 0 && error != AVERROR_EOF)
        throw MediaError(MediaError::Kind::audioEncoderUnavailable, avErrorText(error));
    // One frame may yield no packet or several, so this reads until the encoder has none ready.
    while (avcodec_receive_packet(m_codec, m_packet) == 0) {
        sink(m_packet);
        // The packet is reused, so a sink that keeps the data must take its own reference during
        // the call.
        av_packet_unref(m_packet);
    }
}
