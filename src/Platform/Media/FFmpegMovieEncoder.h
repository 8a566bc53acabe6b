#pragma once

#include "Platform/MovieEncoder.h"

#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
class FFmpegAudioTrack;
class MovieFileOutput;

// The movie encoder over FFmpeg: libx264 at a real-time preset without frame reordering, one key frame a second,
// the native AAC encoder, and the QuickTime muxer writing a fragment at every key frame behind an empty header,
// which is what keeps a cut-off file playable.
class FFmpegMovieEncoder : public MovieEncoder
{
public:
    // Opens both encoders. Throws MediaError.
    explicit FFmpegMovieEncoder(const MovieEncoderSettings& settings);
    ~FFmpegMovieEncoder() override;

    void writeVideoFrame(const QImage& frame, qint64 presentationTimeNanoseconds) override;
    void writeAudio(const AudioSampleBuffer& buffer, qint64 presentationTimeNanoseconds) override;
    bool hasStarted() const override { return m_output != nullptr; }
    bool hasPublishedFile() const override;
    qint64 keptNanoseconds() const override { return m_keptNanoseconds; }
    qint64 pictureEndNanoseconds() const override;
    void finish() override;
    void abandon() override;

private:
    void start();
    void encodeVideo(AVFrame* frame);
    void writePacket(AVPacket* packet, AVStream* stream, AVCodecContext* codec);
    [[noreturn]] void fail(int error);
    // Cuts a published file back to its last complete fragment, or leaves a hidden one to go with the encoder.
    void keepPlayablePart();
    // Marks the encoder failed and keeps what plays; for failures the file throws.
    void stopAfterFailure();
    void release();
    // The frame of the grid a frame stamped at that time takes.
    qint64 frameSlot(qint64 presentationTimeNanoseconds) const;

    MovieEncoderSettings m_settings;
    AVCodecContext* m_video = nullptr;
    std::unique_ptr<FFmpegAudioTrack> m_audio;
    std::unique_ptr<MovieFileOutput> m_output;
    AVFormatContext* m_format = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    SwsContext* m_converter = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    qint64 m_lastVideoPTS = -1;  // in frames
    int m_videoKeyPackets = 0;
    // Where the file's last complete fragment ends, in bytes, and the time its pictures reach.
    qint64 m_playableBytes = 0;
    qint64 m_playableNanoseconds = 0;
    qint64 m_keptNanoseconds = 0;
    bool m_failed = false;
    bool m_finished = false;
};
