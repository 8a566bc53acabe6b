#pragma once

#include "Capture/Recording/RecordingFileWriting.h"

#include <QSize>
#include <QString>

#include <memory>

class MediaServices;

// The movie writer: an H.264 track at the average bit rate of the size and frame rate, and with the
// microphone an AAC track (44.1 kHz, mono, 128 kb/s), in a QuickTime movie encoded on a thread of its own
// ("….recording.asset-writer"). The movie's time starts at the first video frame; sound heard before it is
// dropped. Appends never wait for the encoder: while it is behind by `videoFramesInFlight` frames, further
// frames are dropped and counted, so memory stays bounded however slow it is.
//
// The file is created by the first frame and never over an existing one. It is written in fragments of about a
// second, so a recording cut short by a crash plays up to its last second; until the first fragment is complete
// it is under a hidden name beside its path, which the next start removes if the process dies before then. A
// write that fails (a full disk) stops the writing and is reported through the error handler. The movie is cut
// back to its last whole fragment, which stays at its path, also through cancelWriting(): the failure is then a
// RecordingCutShortError, and finishing gives that movie with the failure's text in `cutShortBecause`. Where no
// fragment was whole, nothing is left and finishing throws the failure.
class MovieRecordingFileWriter : public RecordingFileWriting
{
public:
    // A fifth of a second at 30 fps: x264 on two busy cores takes some frames late, and catches up after.
    static constexpr int videoFramesInFlight = 6;
    static constexpr int audioBuffersInFlight = 64;

    // Opens the encoders on the writer's thread: the caller does not wait for the media libraries. Throws
    // RecordingError "Recording destination already exists." when a file is at `filePath`. `videoSize` is whole
    // and even.
    MovieRecordingFileWriter(MediaServices& media, QString filePath, QSize videoSize, int frameRate,
                             bool includesMicrophone);
    ~MovieRecordingFileWriter() override;
    MovieRecordingFileWriter(const MovieRecordingFileWriter&) = delete;
    MovieRecordingFileWriter& operator=(const MovieRecordingFileWriter&) = delete;

    // width x height x max(frameRate, 1) x 0.1, truncated, within [4,000,000, 30,000,000] bits per second.
    static qint64 averageBitRate(qint64 width, qint64 height, int frameRate);

    // Throws RecordingError "Unable to add video writer input." / "Unable to add audio writer input." when an
    // encoder is missing or refuses the settings, the media module's failure otherwise.
    QCoro::Task<> waitUntilReady() override;
    void appendVideoSampleBuffer(const VideoSampleBuffer& buffer) override;
    void appendAudioSampleBuffer(const AudioSampleBuffer& buffer) override;
    QCoro::Task<RecordingFileWriteSummary> finishWriting() override;
    void cancelWriting() override;
    void setOnError(ErrorHandler handler) override;

    QString filePath() const;
    // Frames the encoder took, and frames dropped because it was behind.
    qint64 writtenVideoFrames() const;
    qint64 droppedVideoFrames() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
