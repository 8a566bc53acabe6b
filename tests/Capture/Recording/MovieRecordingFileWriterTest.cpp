#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/RecordingCutShortError.h"
#include "Capture/Recording/RecordingError.h"
#include "Platform/MediaModule.h"
#include "Platform/OwnTemporaryFiles.h"
#include "Utilities/WaitForTask.h"
#include "support/FullFileSystem.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <iostream>
#include <numeric>

#include <sys/resource.h>

namespace {

constexpr qint64 secondNs = 1000000000;
// Capture timestamps are steady-clock readings; any origin will do.
constexpr qint64 clockOrigin = 5000 * secondNs;

MediaModule& writerTestMedia()
{
    static MediaModule media;
    return media;
}

QImage solidFrame(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Noise compresses badly, so a movie of it grows quickly.
QImage noiseFrame(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return image;
}

// 20 ms of a 440 Hz tone starting at `startNs` (the phase follows the stamp, as a live source's would).
AudioSampleBuffer toneBuffer(qint64 startNs)
{
    AudioSampleBuffer buffer;
    buffer.sampleRate = 44100;
    buffer.channelCount = 1;
    buffer.presentationTimeNanoseconds = startNs;
    const double start = double(startNs - clockOrigin) / 1e9;
    for (int i = 0; i < 882; ++i)
        buffer.samples.push_back(float(0.5 * std::sin(2 * M_PI * 440 * (start + i / 44100.0))));
    return buffer;
}

// 20 ms of a 440 Hz tone sounding only in the even seconds after `toneOrigin` (silence in the odd ones).
AudioSampleBuffer switchedToneBuffer(qint64 startNs, qint64 toneOrigin)
{
    AudioSampleBuffer buffer = toneBuffer(startNs);
    for (std::size_t i = 0; i < buffer.samples.size(); ++i) {
        const qint64 at = startNs + qint64(i) * secondNs / 44100 - toneOrigin;
        if (at < 0 || (at / secondNs) % 2 == 1)
            buffer.samples[i] = 0;
    }
    return buffer;
}

// Where the tone's loudness crosses half its level nearest to `expected` seconds (within 0.2 s), in seconds;
// NAN when it does not.
double loudnessEdgeNear(const std::vector<float>& samples, double expected)
{
    constexpr int rate = 44100;
    constexpr int window = rate / 400;  // 2.5 ms
    const auto loud = [&](qint64 centre) {
        const qint64 from = std::max<qint64>(0, centre - window / 2);
        const qint64 to = std::min<qint64>(qint64(samples.size()), centre + window / 2);
        return to > from && MovieProbe::rootMeanSquare({samples.begin() + from, samples.begin() + to}) > 0.5 * 0.5 / M_SQRT2;
    };
    double best = NAN;
    for (qint64 i = qint64((expected - 0.2) * rate); i < qint64((expected + 0.2) * rate); ++i) {
        if (i > 0 && loud(i) != loud(i - 1) && (std::isnan(best) || std::abs(double(i) / rate - expected) < std::abs(best - expected)))
            best = double(i) / rate;
    }
    return best;
}

// Waits until the writer has taken `frames` frames, so that a test never outruns the encoder.
bool waitUntilWritten(const MovieRecordingFileWriter& writer, qint64 frames)
{
    QDeadlineTimer deadline(60000);
    while (writer.writtenVideoFrames() < frames) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

// Frames of `colours[i]` during second i at 30 fps with sound from half a second before the first frame, each
// frame given once the one before it was written. Returns the number of frames.
int writeColouredSeconds(MovieRecordingFileWriter& writer, const QSize& size, const std::vector<QColor>& colours)
{
    const int frames = int(colours.size()) * 30;
    qint64 nextAudio = clockOrigin - secondNs / 2;
    for (int i = 0; i < frames; ++i) {
        const qint64 t = clockOrigin + qint64(i) * secondNs / 30;
        for (; nextAudio <= t; nextAudio += secondNs / 50)
            writer.appendAudioSampleBuffer(toneBuffer(nextAudio));
        writer.appendVideoSampleBuffer({solidFrame(size, colours[std::size_t(i / 30)]), t});
        if (!waitUntilWritten(writer, i + 1))
            return -1;
    }
    return frames;
}

bool closeTo(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class MovieRecordingFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MovieProbe::isInstalled())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to read movies back (Debian package ffmpeg)";
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Every file in the folder, hidden ones included.
    QStringList folderEntries() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(MovieRecordingFileWriterTest, WritesOneH264AndOneAacTrackFromTheFirstFrame)
{
    const QString movie = path("Recording with sound.mov");
    MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(320, 240), 30, true);
    const int frames = writeColouredSeconds(writer, QSize(320, 240), {Qt::red, Qt::green, Qt::blue});
    ASSERT_EQ(frames, 90);
    const RecordingFileWriteSummary summary = waitForTask(writer.finishWriting());
    EXPECT_EQ(summary.filePath, movie);
    EXPECT_NEAR(summary.duration, 3.0, 0.001);  // to the end of the last frame
    EXPECT_TRUE(summary.hadAudioTrack);
    EXPECT_EQ(writer.droppedVideoFrames(), 0);
    EXPECT_EQ(summary.writtenVideoFrames, 90);
    EXPECT_EQ(summary.expectedVideoFrames, 90);

    const QJsonObject description = MovieProbe::describe(movie);
    ASSERT_EQ(description.value("streams").toArray().size(), 2);
    const QJsonObject video = MovieProbe::stream(description, "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), 320);
    EXPECT_EQ(video.value("height").toInt(), 240);
    EXPECT_EQ(video.value("pix_fmt").toString(), "yuv420p");
    const QJsonObject audio = MovieProbe::stream(description, "audio");
    EXPECT_EQ(audio.value("codec_name").toString(), "aac");
    EXPECT_EQ(audio.value("sample_rate").toString(), "44100");
    EXPECT_EQ(audio.value("channels").toInt(), 1);
    // Encoded for 128 kb/s; a pure tone needs somewhat less.
    EXPECT_NEAR(audio.value("bit_rate").toString().toDouble(), 116000, 20000);
    EXPECT_EQ(description.value("format").toObject().value("format_name").toString(), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_NEAR(description.value("format").toObject().value("duration").toString().toDouble(), 3.0, 0.1);
    // The encoder ran at the clamped average bit rate (its settings travel in the stream).
    const QByteArray bytes = [&] {
        QFile file(movie);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_TRUE(bytes.contains("rc=abr")) << "x264 not at an average bit rate";
    EXPECT_TRUE(bytes.contains("bitrate=4000 ")) << "x264 not at 4,000 kb/s";

    EXPECT_DOUBLE_EQ(MovieProbe::firstVideoTime(movie), 0.0);
    EXPECT_EQ(MovieProbe::decodedVideoFrames(movie), 90);
    const std::vector<std::pair<double, QColor>> expected {{0.5, Qt::red}, {1.5, Qt::green}, {2.5, Qt::blue}};
    for (const auto& [seconds, colour] : expected) {
        const QImage frame = MovieProbe::frameAt(movie, seconds);
        ASSERT_FALSE(frame.isNull()) << seconds;
        EXPECT_TRUE(closeTo(frame.pixelColor(160, 120), colour)) << seconds << " s: " << frame.pixelColor(160, 120).name().toStdString();
    }
    // The sound before the first frame was dropped: the track is as long as the video, and it is the tone.
    const std::vector<float> samples = MovieProbe::audioSamples(movie);
    EXPECT_NEAR(double(samples.size()) / 44100, 3.0, 0.1);
    EXPECT_NEAR(MovieProbe::toneFrequency({samples.begin() + 22050, samples.begin() + 110250}, 44100), 440, 5);
    EXPECT_NEAR(audio.value("start_time").toString().toDouble(), 0, 0.05);
}

// However the microphone's buffers fall against the picture, the sound track ends where the picture does: sound
// that stops early (a source whose last buffers never came) is filled up with silence, sound stamped after the
// last frame is cut.
TEST_F(MovieRecordingFileWriterTest, TheSoundEndsWithThePicture)
{
    struct Case { const char* name; qint64 soundUntil; };
    const Case cases[] = {{"ends early", secondNs}, {"runs on", 4 * secondNs}, {"ends with it", 3 * secondNs}};
    for (const Case& c : cases) {
        const QString movie = path(QStringLiteral("%1.mov").arg(QString::fromLatin1(c.name)));
        MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(320, 240), 30, true);
        qint64 nextAudio = clockOrigin;
        for (int i = 0; i < 90; ++i) {
            const qint64 t = clockOrigin + qint64(i) * secondNs / 30;
            writer.appendVideoSampleBuffer({solidFrame(QSize(320, 240), Qt::red), t});
            ASSERT_TRUE(waitUntilWritten(writer, i + 1)) << c.name;
            for (; nextAudio <= t && nextAudio < clockOrigin + c.soundUntil; nextAudio += secondNs / 50)
                writer.appendAudioSampleBuffer(toneBuffer(nextAudio));
        }
        for (; nextAudio < clockOrigin + c.soundUntil; nextAudio += secondNs / 50)
            writer.appendAudioSampleBuffer(toneBuffer(nextAudio));
        waitForTask(writer.finishWriting());

        const QJsonObject description = MovieProbe::describe(movie);
        const double video = MovieProbe::stream(description, "video").value("duration").toString().toDouble();
        const double audio = MovieProbe::stream(description, "audio").value("duration").toString().toDouble();
        EXPECT_NEAR(video, 3.0, 0.001) << c.name;
        EXPECT_NEAR(audio, video, 0.03) << c.name;
        const std::vector<float> samples = MovieProbe::audioSamples(movie);
        // Decoded, the encoder's priming and the padding of its last frame come on top: under two frames of 1024.
        EXPECT_NEAR(double(samples.size()) / 44100, video + 0.023, 0.025) << c.name;
        // The tone where there was sound, silence after it.
        const double toneEnd = std::min(3.0, double(c.soundUntil) / secondNs);
        ASSERT_GE(samples.size(), std::size_t(44100 * 29 / 10)) << c.name;
        EXPECT_GT(MovieProbe::rootMeanSquare({samples.begin() + 4410, samples.begin() + int(44100 * (toneEnd - 0.1))}), 0.3)
            << c.name;
        if (toneEnd < 2.8) {
            EXPECT_LT(MovieProbe::rootMeanSquare({samples.begin() + int(44100 * (toneEnd + 0.1)), samples.begin() + 44100 * 29 / 10}), 0.01)
                << c.name;
        }
    }
}

// A tone switched on and off each second, stamped with the frames, comes back with its edges where the stamps put
// them, from the first frame on: the sound heard just before the first frame is cut, not the whole buffer that
// holds it, and the encoder's priming does not push the sound back.
TEST_F(MovieRecordingFileWriterTest, SoundAndPictureLineUpFromTheFirstFrame)
{
    const QString movie = path("switched.mov");
    MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(320, 240), 30, true);
    // Buffers of 20 ms from 0.507 s before the first frame: one of them begins 7 ms before it.
    qint64 nextAudio = clockOrigin - secondNs / 2 - 7 * secondNs / 1000;
    for (int i = 0; i < 4 * 30; ++i) {
        const qint64 t = clockOrigin + qint64(i) * secondNs / 30;
        for (; nextAudio <= t; nextAudio += secondNs / 50)
            writer.appendAudioSampleBuffer(switchedToneBuffer(nextAudio, clockOrigin));
        writer.appendVideoSampleBuffer({solidFrame(QSize(320, 240), (i / 30) % 2 ? Qt::black : Qt::white), t});
        ASSERT_TRUE(waitUntilWritten(writer, i + 1));
    }
    for (; nextAudio < clockOrigin + 4 * secondNs; nextAudio += secondNs / 50)
        writer.appendAudioSampleBuffer(switchedToneBuffer(nextAudio, clockOrigin));
    waitForTask(writer.finishWriting());

    const std::vector<float> samples = MovieProbe::audioSamples(movie);
    ASSERT_GE(samples.size(), std::size_t(4 * 44100));
    // The tone sounds from the first frame: after the encoder's priming (one frame of 1024) it is there.
    EXPECT_GT(MovieProbe::rootMeanSquare({samples.begin() + 1024 + 441, samples.begin() + 1024 + 2 * 441}), 0.3);
    const std::vector<double> brightness = MovieProbe::frameBrightness(movie);
    ASSERT_EQ(brightness.size(), std::size_t(120));
    for (const int second : {1, 2, 3}) {
        SCOPED_TRACE(second);
        // The picture turns at this second's first frame, and the sound with it, within a few milliseconds.
        EXPECT_GT(std::abs(brightness[std::size_t(second * 30)] - brightness[std::size_t(second * 30 - 1)]), 100);
        EXPECT_NEAR(loudnessEdgeNear(samples, second), second, 0.005);
    }
}

// Four quadrants of their own shades come back from the movie in their places and within a few levels: a wrong
// channel order, plane, row stride or matrix (full range or BT.709 for studio-range BT.601) shows in them.
TEST_F(MovieRecordingFileWriterTest, FramesKeepTheirColoursInTheirPlaces)
{
    struct Case {
        const char* name;
        QSize frame;
        int rowPadding;  // pixels past each row of a frame that is a view into a wider image
    };
    const std::vector<Case> cases {
        {"a frame of the movie's size", QSize(320, 240), 0},
        {"rows longer than the frame", QSize(320, 240), 24},
        {"a frame of another size, scaled", QSize(400, 300), 0},
    };
    const QSize movieSize(320, 240);
    const QColor shades[] = {QColor(200, 120, 40), QColor(30, 90, 210), QColor(235, 235, 235), QColor(20, 160, 90)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage wide(c.frame.width() + c.rowPadding, c.frame.height(), QImage::Format_RGB32);
        wide.fill(Qt::magenta);  // only the padding keeps it
        const int halfWidth = c.frame.width() / 2;
        const int halfHeight = c.frame.height() / 2;
        for (int i = 0; i < 4; ++i) {
            for (int y = (i / 2) * halfHeight; y < (i / 2 + 1) * halfHeight; ++y)
                std::fill_n(reinterpret_cast<quint32*>(wide.scanLine(y)) + (i % 2) * halfWidth, halfWidth, shades[i].rgb());
        }
        const QImage frame(wide.constBits(), c.frame.width(), c.frame.height(), wide.bytesPerLine(), QImage::Format_RGB32);
        const QString movie = path(QStringLiteral("%1.mov").arg(QString::fromLatin1(c.name)));
        MovieRecordingFileWriter writer(writerTestMedia(), movie, movieSize, 30, false);
        for (int i = 0; i < 3; ++i) {
            writer.appendVideoSampleBuffer({frame, clockOrigin + i * secondNs / 30});
            ASSERT_TRUE(waitUntilWritten(writer, i + 1));
        }
        waitForTask(writer.finishWriting());
        const QImage read = MovieProbe::frameAt(movie, 0);
        ASSERT_EQ(read.size(), movieSize);
        for (int i = 0; i < 4; ++i) {
            const QColor got = read.pixelColor((i % 2) * 160 + 80, (i / 2) * 120 + 60);
            EXPECT_NEAR(got.red(), shades[i].red(), 8) << "quadrant " << i << ": " << got.name().toStdString();
            EXPECT_NEAR(got.green(), shades[i].green(), 8) << "quadrant " << i << ": " << got.name().toStdString();
            EXPECT_NEAR(got.blue(), shades[i].blue(), 8) << "quadrant " << i << ": " << got.name().toStdString();
        }
    }
}

TEST_F(MovieRecordingFileWriterTest, OneFrameAndNoSound)
{
    const QString movie = path("one.mov");
    MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(64, 48), 30, true);
    writer.appendVideoSampleBuffer({solidFrame(QSize(64, 48), Qt::yellow), clockOrigin});
    const RecordingFileWriteSummary summary = waitForTask(writer.finishWriting());
    EXPECT_NEAR(summary.duration, 1.0 / 30, 0.001);  // one frame lasts a frame's time
    EXPECT_FALSE(summary.hadAudioTrack);
    EXPECT_EQ(MovieProbe::stream(MovieProbe::describe(movie), "video").value("codec_name").toString(), "h264");
    EXPECT_EQ(writerTestMedia().firstVideoFrame(movie).size(), QSize(64, 48));
}

TEST_F(MovieRecordingFileWriterTest, NoFramesCancelAndExistingFiles)
{
    // Finishing without a frame fails and leaves no file.
    const QString empty = path("empty.mov");
    {
        MovieRecordingFileWriter writer(writerTestMedia(), empty, QSize(64, 48), 30, false);
        writer.appendAudioSampleBuffer(toneBuffer(clockOrigin));
        try {
            waitForTask(writer.finishWriting());
            ADD_FAILURE() << "finished without frames";
        } catch (const RecordingError& error) {
            EXPECT_EQ(error, RecordingError::recordingFailed(RecordingError::noFrames));
        }
        writer.cancelWriting();
    }
    EXPECT_FALSE(QFile::exists(empty));

    // Cancelling deletes the file, whether it is still hidden (its first second not yet complete) or at its path;
    // a second cancel does nothing; finishing afterwards fails.
    for (const int frames : {5, 90}) {
        SCOPED_TRACE(frames);
        const QString cancelled = path("cancelled.mov");
        MovieRecordingFileWriter writer(writerTestMedia(), cancelled, QSize(64, 48), 30, false);
        for (int i = 0; i < frames; ++i) {
            writer.appendVideoSampleBuffer({solidFrame(QSize(64, 48), Qt::cyan), clockOrigin + i * secondNs / 30});
            ASSERT_TRUE(waitUntilWritten(writer, i + 1));
        }
        EXPECT_FALSE(folderEntries().isEmpty());
        EXPECT_EQ(QFile::exists(cancelled), frames == 90);
        writer.cancelWriting();
        EXPECT_EQ(folderEntries(), QStringList());
        writer.cancelWriting();
        EXPECT_THROW(waitForTask(writer.finishWriting()), RecordingError);
        EXPECT_EQ(folderEntries(), QStringList());
    }

    // An existing file is never overwritten, also not by a cancel.
    const QString existing = path("existing.mov");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("somebody's movie");
    }
    try {
        MovieRecordingFileWriter refused(writerTestMedia(), existing, QSize(64, 48), 30, false);
        ADD_FAILURE() << "a writer was made over an existing file";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.errorDescription(), "Recording failed: Recording destination already exists.");
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "somebody's movie");
}

TEST_F(MovieRecordingFileWriterTest, EncodersOpenOffTheCallersThreadAndSayWhenTheyCannot)
{
    // Made at once; the encoders are open by the time the writer says it is ready.
    MovieRecordingFileWriter ready(writerTestMedia(), path("ready.mov"), QSize(64, 48), 30, false);
    waitForTask(ready.waitUntilReady());
    waitForTask(ready.waitUntilReady());

    // Without the media libraries the making still succeeds; readiness reports the failure, and nothing is written.
    MediaModule missing(path("no-such-module.so"));
    const QString movie = path("never.mov");
    MovieRecordingFileWriter refused(missing, movie, QSize(64, 48), 30, false);
    try {
        waitForTask(refused.waitUntilReady());
        ADD_FAILURE() << "a writer without encoders said it was ready";
    } catch (const RecordingError& error) {
        EXPECT_TRUE(error.errorDescription().startsWith("Recording failed: ")) << error.errorDescription().toStdString();
    }
    refused.appendVideoSampleBuffer({solidFrame(QSize(64, 48), Qt::red), clockOrigin});
    EXPECT_THROW(waitForTask(refused.finishWriting()), RecordingError);
    EXPECT_FALSE(QFile::exists(movie));
}

TEST_F(MovieRecordingFileWriterTest, FramesBeyondWhatTheEncoderTakesAreDroppedAndCounted)
{
    const QString movie = path("flood.mov");
    MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(1280, 720), 30, false);
    const QImage frame = noiseFrame(QSize(1280, 720), 1);
    // Handed over all at once, far faster than any encoder takes 720p frames.
    for (int i = 0; i < 200; ++i)
        writer.appendVideoSampleBuffer({frame, clockOrigin + i * secondNs / 30});
    waitForTask(writer.finishWriting());
    EXPECT_EQ(writer.writtenVideoFrames() + writer.droppedVideoFrames(), 200);
    EXPECT_GT(writer.droppedVideoFrames(), 0);
    EXPECT_LE(writer.writtenVideoFrames(), 200 - writer.droppedVideoFrames());
    EXPECT_EQ(MovieProbe::decodedVideoFrames(movie), writer.writtenVideoFrames());
}

TEST_F(MovieRecordingFileWriterTest, TicksWithoutAFrameCountAsDroppedWhereverTheyWereLost)
{
    struct Case {
        const char* name;
        std::vector<int> ticks;    // of 30 per second
        qint64 jitterNs;           // alternately late and early, as grabs of a busy stream are
        qint64 expected;
    };
    const std::vector<Case> cases {
        {"every tick, a little late or early", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9 * secondNs / 1000, 10},
        {"a stall of ten ticks in the middle", {0, 1, 2, 3, 4, 15, 16, 17, 18, 19}, 0, 20},
        {"every third tick only", {0, 3, 6, 9, 12, 15}, 2 * secondNs / 1000, 16},
    };
    for (const Case& c : cases) {
        MovieRecordingFileWriter writer(writerTestMedia(), path(QString::fromLatin1(c.name) + ".mov"), QSize(64, 48), 30, false);
        qint64 handed = 0;
        for (const int tick : c.ticks) {
            const qint64 jitter = handed % 2 ? -c.jitterNs : c.jitterNs;
            writer.appendVideoSampleBuffer({solidFrame(QSize(64, 48), Qt::cyan), clockOrigin + tick * secondNs / 30 + jitter});
            ASSERT_TRUE(waitUntilWritten(writer, ++handed)) << c.name;  // none lost to the encoder
        }
        const RecordingFileWriteSummary summary = waitForTask(writer.finishWriting());
        EXPECT_EQ(summary.writtenVideoFrames, qint64(c.ticks.size())) << c.name;
        EXPECT_EQ(summary.expectedVideoFrames, c.expected) << c.name;
    }
}

// A player reads every frame as lasting until the next one starts, in strictly increasing decoding order, and the
// last one for a frame's time, also when the screen's grabs come a little early or late; a stall leaves a gap
// that the frame before it fills.
TEST_F(MovieRecordingFileWriterTest, VideoPacketsLastTheirFramesInIncreasingOrder)
{
    struct Case {
        const char* name;
        std::vector<int> ticks;  // of 30 per second
        qint64 jitterNs;         // alternately late and early, as grabs of a busy stream are
    };
    std::vector<int> regular(75);
    std::iota(regular.begin(), regular.end(), 0);
    std::vector<int> stalled = regular;
    stalled.erase(stalled.begin() + 40, stalled.begin() + 52);
    const std::vector<Case> cases {
        {"grabs on time", regular, 0},
        {"grabs up to 12 ms early or late", regular, 12 * secondNs / 1000},
        {"a stall of twelve ticks", stalled, 5 * secondNs / 1000},
    };
    const double frame = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString movie = path(QString::fromLatin1(c.name) + ".mov");
        MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(160, 120), 30, false);
        qint64 handed = 0;
        for (const int tick : c.ticks) {
            const qint64 jitter = tick == 0 ? 0 : handed % 2 ? -c.jitterNs : c.jitterNs;
            writer.appendVideoSampleBuffer({noiseFrame(QSize(160, 120), tick), clockOrigin + tick * secondNs / 30 + jitter});
            ASSERT_TRUE(waitUntilWritten(writer, ++handed));
        }
        waitForTask(writer.finishWriting());

        const std::vector<MovieProbe::Packet> packets = MovieProbe::videoPackets(movie);
        ASSERT_EQ(packets.size(), c.ticks.size());
        for (std::size_t i = 0; i < packets.size(); ++i) {
            SCOPED_TRACE(i);
            // Each frame at its grab's tick, decoded in that order.
            EXPECT_NEAR(packets[i].presentationTime, c.ticks[i] * frame, 1e-6);
            EXPECT_NEAR(packets[i].decodingTime, packets[i].presentationTime, 1e-6);
            if (i > 0) {
                EXPECT_GT(packets[i].decodingTime, packets[i - 1].decodingTime);
            }
            // A frame lasts until the next; the one before a gap at least a frame, the last one exactly a frame.
            const bool beforeGap = i + 1 < packets.size() && c.ticks[i + 1] > c.ticks[i] + 1;
            if (beforeGap) {
                EXPECT_GE(packets[i].duration, frame - 1e-6);
            } else {
                EXPECT_NEAR(packets[i].duration, frame, 1e-6);
            }
        }
        const double end = MovieProbe::stream(MovieProbe::describe(movie), "video").value("duration").toString().toDouble();
        EXPECT_NEAR(end, (c.ticks.back() + 1) * frame, 1e-3);
    }
}

// The writing half of the crash tests: records until killed, after announcing that the frames asked for have
// been taken by the encoder.
TEST_F(MovieRecordingFileWriterTest, WritingUntilKilled)
{
    const QString target = qEnvironmentVariable("VX_RECORD_UNTIL_KILLED");
    if (target.isEmpty())
        GTEST_SKIP() << "runs as the child of the tests that kill a recording";
    const int announcedFrames = qEnvironmentVariableIntValue("VX_ANNOUNCE_AFTER_FRAMES");
    MovieRecordingFileWriter writer(writerTestMedia(), target, QSize(320, 240), 30, true);
    qint64 nextAudio = clockOrigin;
    for (int i = 0;; ++i) {
        const qint64 t = clockOrigin + qint64(i) * secondNs / 30;
        for (; nextAudio <= t; nextAudio += secondNs / 50)
            writer.appendAudioSampleBuffer(toneBuffer(nextAudio));
        writer.appendVideoSampleBuffer({noiseFrame(QSize(320, 240), i), t});
        ASSERT_TRUE(waitUntilWritten(writer, i + 1));
        if (i + 1 == announcedFrames)
            std::cout << "frames written" << std::endl;
    }
}

namespace {

// Runs WritingUntilKilled into `movie` and kills it with SIGKILL once it has written `frames` frames.
bool killRecordingAfter(const QString& movie, int frames)
{
    // The child's temporary files (its own test folder among them) are never removed by the child: they go with
    // this folder.
    const QTemporaryDir childTemporaryFolder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", childTemporaryFolder.path());
    environment.insert("VX_RECORD_UNTIL_KILLED", movie);
    environment.insert("VX_ANNOUNCE_AFTER_FRAMES", QString::number(frames));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MovieRecordingFileWriterTest.WritingUntilKilled"});
    if (!child.waitForStarted())
        return false;
    QByteArray output;
    QDeadlineTimer deadline(120000);
    while (!output.contains("frames written") && !deadline.hasExpired() && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    if (!output.contains("frames written")) {
        ADD_FAILURE() << output.toStdString();
        return false;
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    return true;
}

}  // namespace

TEST_F(MovieRecordingFileWriterTest, KilledWhileWritingStillPlays)
{
    const QString movie = path("killed.mov");
    // By 130 frames the key frame at 3 s has left the encoder and closed the third second's fragment.
    ASSERT_TRUE(killRecordingAfter(movie, 130));

    const QJsonObject description = MovieProbe::describe(movie);
    EXPECT_EQ(MovieProbe::stream(description, "video").value("codec_name").toString(), "h264");
    EXPECT_EQ(MovieProbe::stream(description, "audio").value("codec_name").toString(), "aac");
    EXPECT_GE(description.value("format").toObject().value("duration").toString().toDouble(), 2.95);
    EXPECT_GE(MovieProbe::decodedVideoFrames(movie), 90);
    EXPECT_FALSE(MovieProbe::frameAt(movie, 2.5).isNull());
}

// Whenever a recording is killed, its name names a movie that plays or nothing: before its first second is
// complete the movie is under a hidden name of a process that is gone, which the next start removes.
TEST_F(MovieRecordingFileWriterTest, KilledInItsFirstSecondsLeavesNothingThatDoesNotPlay)
{
    struct Case {
        int frames;        // taken by the encoder when the kill comes
        int keptFrames;    // at least this many play; 0: there may be no movie yet
    };
    // The encoder holds a few frames back, and a second ends at a key frame, so at 75 frames the first second
    // has surely reached the file.
    const Case cases[] = {{1, 0}, {8, 0}, {20, 0}, {45, 0}, {75, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const QString movie = path(QStringLiteral("Recording after %1 frames.mov").arg(c.frames));
        ASSERT_TRUE(killRecordingAfter(movie, c.frames));
        if (QFile::exists(movie)) {
            const QJsonObject description = MovieProbe::describe(movie);
            EXPECT_EQ(MovieProbe::stream(description, "video").value("codec_name").toString(), "h264");
            EXPECT_GE(MovieProbe::decodedVideoFrames(movie), std::max(1, c.keptFrames));
        } else {
            EXPECT_EQ(c.keptFrames, 0) << "no movie";
        }
        // What a start does in the recording folder.
        OwnTemporaryFiles::removeStale(m_folder.path());
        const QStringList expected = QFile::exists(movie) ? QStringList {QFileInfo(movie).fileName()} : QStringList {};
        EXPECT_EQ(folderEntries(), expected);
        QFile::remove(movie);
    }
}

TEST_F(MovieRecordingFileWriterTest, AFailedWriteStopsAndKeepsWhatWasWritten)
{
    // A file size limit makes writes fail as a full disk would.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 1200 * 1024;  // more than a second of the movie (4 Mb/s)
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    const QString movie = path("full.mov");
    MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(320, 240), 30, false);
    std::atomic<int> reported {0};
    QString description;
    writer.setOnError([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const RecordingCutShortError& failure) {
            description = failure.errorDescription();
        }
        ++reported;
    });
    int i = 0;
    for (; i < 3000 && reported == 0; ++i) {
        writer.appendVideoSampleBuffer({noiseFrame(QSize(320, 240), i), clockOrigin + i * secondNs / 30});
        QDeadlineTimer wait(60000);
        while (writer.writtenVideoFrames() < i + 1 && reported == 0 && !wait.hasExpired())
            QThread::usleep(200);
    }
    ASSERT_EQ(reported, 1);
    EXPECT_TRUE(description.startsWith("Recording failed: The movie file could not be written: ")) << description.toStdString();
    const RecordingFileWriteSummary summary = waitForTask(writer.finishWriting());
    EXPECT_EQ(summary.cutShortBecause, description);
    writer.cancelWriting();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);

    ASSERT_TRUE(QFile::exists(movie));
    EXPECT_EQ(MovieProbe::stream(MovieProbe::describe(movie), "video").value("codec_name").toString(), "h264");
    EXPECT_GE(MovieProbe::decodedVideoFrames(movie), 30);
    EXPECT_EQ(MovieProbe::decodingErrors(movie), QString()) << "the movie plays to its end";
}

// A recording that fills the disk leaves, under its name, a movie that plays to its end: cut back to its last
// whole second, it is finished with the failure's text; where not even the first second was whole, nothing at all.
TEST_F(MovieRecordingFileWriterTest, AFullDiskLeavesAMovieThatPlaysToItsEndOrNothing)
{
    struct Case {
        const char* name;
        qint64 leftFree;    // bytes free on the disk when the recording begins
        double keptAtLeast; // seconds; 0: no movie
    };
    // Noise at 4 Mb/s fills half a megabyte a second.
    const Case cases[] = {{"fills after seconds", 1400 * 1024, 1.0}, {"fills in the first second", 150 * 1024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QString::fromLatin1(c.name));
        FullFileSystem disk(folder, 2 * 1024 * 1024, c.leftFree);
        if (!disk.isMounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const QString movie = QDir(folder).filePath("Recording.mov");
        MovieRecordingFileWriter writer(writerTestMedia(), movie, QSize(320, 240), 30, true);
        std::atomic<int> reported {0};
        writer.setOnError([&](std::exception_ptr) { ++reported; });
        qint64 nextAudio = clockOrigin;
        for (int i = 0; i < 900 && reported == 0; ++i) {
            const qint64 t = clockOrigin + qint64(i) * secondNs / 30;
            for (; nextAudio <= t; nextAudio += secondNs / 50)
                writer.appendAudioSampleBuffer(toneBuffer(nextAudio));
            writer.appendVideoSampleBuffer({noiseFrame(QSize(320, 240), i), t});
            QDeadlineTimer wait(60000);
            while (writer.writtenVideoFrames() < i + 1 && reported == 0 && !wait.hasExpired())
                QThread::usleep(200);
        }
        ASSERT_EQ(reported, 1);
        if (c.keptAtLeast == 0) {
            EXPECT_THROW(waitForTask(writer.finishWriting()), RecordingError);
            writer.cancelWriting();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), QStringList {".filler"});
            continue;
        }
        const RecordingFileWriteSummary summary = waitForTask(writer.finishWriting());
        writer.cancelWriting();  // as after any failure: the movie stays
        EXPECT_EQ(summary.cutShortBecause, "Recording failed: The movie file could not be written: No space left on device");
        EXPECT_GE(summary.duration, c.keptAtLeast);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                  QStringList({".filler", "Recording.mov"}));
        EXPECT_EQ(MovieProbe::decodingErrors(movie), QString()) << "the movie plays to its end";
        const QJsonObject description = MovieProbe::describe(movie);
        EXPECT_EQ(MovieProbe::stream(description, "audio").value("codec_name").toString(), "aac");
        // It lasts as long as it says, its last frame included.
        EXPECT_NEAR(MovieProbe::stream(description, "video").value("duration").toString().toDouble(), summary.duration, 0.001);
    }
}
