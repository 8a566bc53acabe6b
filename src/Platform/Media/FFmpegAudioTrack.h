#pragma once

#include "Platform/AudioSampleBuffer.h"

#include <functional>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// The AAC side of a movie: resamples whatever the microphone delivers to the track's rate and channels, keeps
// the samples on the timeline their stamps give (silence fills a gap, an overlap is cut) and encodes frames of
// the encoder's size. Sound is encoded only as far as the picture reaches (allowUntil()); what comes after waits,
// so that the track can end exactly where the picture ends, however late or early the microphone's buffers come.
// Packets come out in the codec's time base (1 / sample rate). Throws MediaError.
class FFmpegAudioTrack
{
public:
    using PacketSink = std::function<void(AVPacket*)>;

    // Opens the native AAC encoder; `globalHeader` when the container keeps codec headers out of band.
    FFmpegAudioTrack(int sampleRate, int channelCount, qint64 bitRate, bool globalHeader);
    ~FFmpegAudioTrack();
    FFmpegAudioTrack(const FFmpegAudioTrack&) = delete;
    FFmpegAudioTrack& operator=(const FFmpegAudioTrack&) = delete;

    AVCodecContext* codec() const { return m_codec; }
    // `presentationTimeNanoseconds` counts from the movie's start; samples before it are cut.
    void write(const AudioSampleBuffer& buffer, qint64 presentationTimeNanoseconds, const PacketSink& sink);
    // The picture reaches `nanoseconds`: sound up to there may be encoded.
    void allowUntil(qint64 nanoseconds, const PacketSink& sink);
    // Ends the track at `endNanoseconds`, filling it with silence or cutting what is past it, encodes what is left
    // and drains the encoder.
    void finish(qint64 endNanoseconds, const PacketSink& sink);

private:
    void prepareResampler(int inputRate, int inputChannels);
    void appendSilence(qint64 frames);
    qint64 samplesAt(qint64 nanoseconds) const;
    void encodeAvailable(bool all, const PacketSink& sink);
    void sendFrame(AVFrame* frame, const PacketSink& sink);

    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_placed = false;      // whether the first sound has taken its place on the track
    qint64 m_queuedUntil = 0;   // track samples handed to the fifo so far
    qint64 m_encodedUntil = 0;  // track samples sent to the encoder so far
    qint64 m_encodeLimit = 0;   // track samples the picture reaches: no sound past them is encoded yet
};
