#include "App/VideoEditor/EvenPixelSize.h"
#include "App/VideoEditor/MovieVideoExporter.h"
#include "App/VideoEditor/VideoExportError.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingVideoGeometry.h"
#include "Platform/MediaModule.h"
#include "Utilities/OneShotResult.h"
#include "Utilities/WaitForTask.h"
#include "support/FullFileSystem.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

MediaModule& exporterTestMedia()
{
    static MediaModule media;
    return media;
}

// One colour per second of the generated movie, so that a picture tells where in the recording it came from.
const QColor secondColours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::yellow};

// A movie as a recording is made: `frames` at 30 a second of an area of `size` through the recording encoder
// (which takes even sides), with `sound` (the value of each sample at 44.1 kHz) when given.
QString makeRecording(const QString& path, QSize size, int frames, const std::function<float(qint64)>& sound)
{
    MovieEncoderSettings settings;
    settings.path = path;
    settings.width = int(RecordingVideoGeometry::evenPixelLength(size.width()));
    settings.height = int(RecordingVideoGeometry::evenPixelLength(size.height()));
    const bool withSound = bool(sound);
    settings.includesAudio = withSound;
    auto encoder = exporterTestMedia().createMovieEncoder(settings);
    QImage frame(size, QImage::Format_RGB32);
    constexpr qint64 second = 1000000000;
    // Frames every 1/30 s and sound in runs of 20 ms, handed over in the order of their times.
    int nextSound = 0;
    for (int i = 0; i < frames; ++i) {
        frame.fill(secondColours[(i / 30) % 5]);
        const qint64 time = i * second / 30;
        encoder->writeVideoFrame(frame, time);
        while (withSound && nextSound * 20000000LL <= time) {
            AudioSampleBuffer run;
            run.presentationTimeNanoseconds = nextSound * 20000000LL;
            for (int s = 0; s < 882; ++s)
                run.samples.push_back(sound(nextSound * 882 + s));
            encoder->writeAudio(run, run.presentationTimeNanoseconds);
            ++nextSound;
        }
    }
    encoder->finish();
    return path;
}

// A 440 Hz tone at half scale, as the sine source the recording tests use.
float tone(qint64 sample)
{
    return float(0.5 * std::sin(2 * M_PI * 440 * sample / 44100.0));
}

QString makeRecording(const QString& path, QSize size, int frames, bool withSound)
{
    return makeRecording(path, size, frames, withSound ? std::function<float(qint64)>(tone) : nullptr);
}

VideoEditSource sourceOf(const QString& path, QSize size, double duration, bool withSound)
{
    VideoEditSource source;
    source.originalPath = path;
    source.duration = duration;
    source.hasAudio = withSound;
    source.sourceSize = {double(size.width()), double(size.height())};
    return source;
}

VideoEditState wholeMovie(const VideoEditSource& source)
{
    VideoEditState state;
    state.selectedTimeRange = MediaTimeRange::fromSeconds(0, source.duration);
    state.customSize = EvenPixelSize::of(source.sourceSize);
    return state;
}

bool nearColour(const QImage& image, const QColor& colour)
{
    if (image.isNull())
        return false;
    const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
        && std::abs(seen.blue() - colour.blue()) < 40;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class MovieVideoExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MovieProbe::isInstalled())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to read movies back (Debian package ffmpeg)";
        ASSERT_TRUE(m_folder.isValid());
    }

    QString recording(bool withSound = true, QSize size = {640, 360})
    {
        const QString name = withSound ? QStringLiteral("Recording.mov") : QStringLiteral("Silent.mov");
        const QString path = m_folder.filePath(name);
        if (!QFile::exists(path))
            makeRecording(path, size, 5 * 30, withSound);
        return path;
    }

    VideoEditResult run(const VideoEditSource& source, const VideoEditState& state,
                        std::shared_ptr<MovieConversionControl> control = {})
    {
        return waitForTask(m_exporter.exportMovie(source, state, std::move(control), {}));
    }

    QString failureOf(const VideoEditSource& source, const VideoEditState& state,
                      std::shared_ptr<MovieConversionControl> control = {})
    {
        try {
            run(source, state, std::move(control));
        } catch (const RecordingError& error) {
            return error.message();
        }
        return QStringLiteral("(no failure)");
    }

    QTemporaryDir m_folder;
    MovieVideoExporter m_exporter {exporterTestMedia()};
};

}  // namespace

TEST_F(MovieVideoExporterTest, TrimsScalesAndKeepsTheSoundUnderTheEditedName)
{
    const VideoEditSource source = sourceOf(recording(), {640, 360}, 5, true);
    VideoEditState state = wholeMovie(source);
    state.selectedTimeRange = MediaTimeRange::fromSeconds(1.0, 3.0);
    state.dimensionPreset = VideoDimensionPreset::p480;
    const VideoEditResult result = run(source, state);

    EXPECT_EQ(result.exportedPath, m_folder.filePath(QStringLiteral("Recording Edited.mov")));
    EXPECT_TRUE(result.hadAudioTrack);
    EXPECT_NEAR(result.duration, 2.0, 0.1);
    EXPECT_EQ(result.posterFrame.size(), QSize(480, 270));
    EXPECT_TRUE(nearColour(result.posterFrame, secondColours[1]));

    const QJsonObject description = MovieProbe::describe(result.exportedPath);
    const QJsonObject video = MovieProbe::stream(description, "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), 480);
    EXPECT_EQ(video.value("height").toInt(), 270);
    EXPECT_EQ(video.value("pix_fmt").toString(), "yuv420p");
    EXPECT_EQ(video.value("r_frame_rate").toString(), "30/1");
    EXPECT_EQ(MovieProbe::stream(description, "audio").value("codec_name").toString(), "aac");
    EXPECT_EQ(description.value("format").toObject().value("format_name").toString(), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_NEAR(MovieProbe::decodedVideoFrames(result.exportedPath), 60, 2);
    // The first second of the result is the recording's second second, the last its third.
    EXPECT_TRUE(nearColour(MovieProbe::frameAt(result.exportedPath, 0.5), secondColours[1]));
    EXPECT_TRUE(nearColour(MovieProbe::frameAt(result.exportedPath, 1.5), secondColours[2]));
    const std::vector<float> samples = MovieProbe::audioSamples(result.exportedPath);
    EXPECT_NEAR(samples.size() / 44100.0, 2.0, 0.1);
    ASSERT_GT(samples.size(), 66150u);
    EXPECT_NEAR(MovieProbe::toneFrequency({samples.begin() + 22050, samples.begin() + 66150}, 44100), 440, 5);
    // The original stays, and no hidden file is left beside it.
    EXPECT_EQ(filesIn(m_folder.path()), (QStringList {"Recording Edited.mov", "Recording.mov"}));
}

// Each size preset as a case of its own (ctest runs them side by side), on a short recording: the size does not
// depend on its length. Its last half second is exported, so the movie shows the recording's second second.
struct PresetSize
{
    VideoDimensionPreset preset;
    QSize expected;
};

class MovieVideoPresetExportTest : public MovieVideoExporterTest, public ::testing::WithParamInterface<PresetSize>
{
};

TEST_P(MovieVideoPresetExportTest, givesItsSize)
{
    const QSize size(960, 540);
    const QString path = makeRecording(m_folder.filePath(QStringLiteral("Silent.mov")), size, 2 * 30, false);
    const VideoEditSource source = sourceOf(path, size, 2, false);
    VideoEditState state = wholeMovie(source);
    state.selectedTimeRange = MediaTimeRange::fromSeconds(1.5, 2.0);
    state.dimensionPreset = GetParam().preset;
    state.customSize = {320, 180};
    const VideoEditResult result = run(source, state);
    const QJsonObject description = MovieProbe::describe(result.exportedPath);
    const QJsonObject video = MovieProbe::stream(description, "video");
    EXPECT_EQ(QSize(video.value("width").toInt(), video.value("height").toInt()), GetParam().expected);
    EXPECT_TRUE(nearColour(MovieProbe::frameAt(result.exportedPath, 0.2), secondColours[1]));
    EXPECT_FALSE(result.hadAudioTrack);
    EXPECT_TRUE(MovieProbe::stream(description, "audio").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Presets, MovieVideoPresetExportTest,
                         ::testing::Values(PresetSize {VideoDimensionPreset::original, {960, 540}},
                                           PresetSize {VideoDimensionPreset::p1440, {960, 540}},
                                           PresetSize {VideoDimensionPreset::p1080, {960, 540}},
                                           PresetSize {VideoDimensionPreset::p720, {720, 404}},
                                           PresetSize {VideoDimensionPreset::p480, {480, 270}},
                                           PresetSize {VideoDimensionPreset::custom, {320, 180}}),
                         [](const ::testing::TestParamInfo<PresetSize>& preset) {
                             return VideoDimensionPresets::rawValue(preset.param.preset).toStdString();
                         });

// Every export of one recording takes the next free name beside it: Edited, then Edited 2, 3 and so on.
TEST_F(MovieVideoExporterTest, RepeatedExportsTakeTheNextFreeName)
{
    const QSize size(64, 36);
    const QString path = makeRecording(m_folder.filePath(QStringLiteral("Silent.mov")), size, 30, false);
    const VideoEditSource source = sourceOf(path, size, 1, false);
    QStringList expected {QStringLiteral("Silent.mov")};
    for (int i = 1; i <= 6; ++i) {
        const VideoEditResult result = run(source, wholeMovie(source));
        const QString name = i == 1 ? QStringLiteral("Silent Edited.mov") : QStringLiteral("Silent Edited %1.mov").arg(i);
        EXPECT_EQ(result.exportedPath, m_folder.filePath(name));
        expected << name;
    }
    expected.sort();
    EXPECT_EQ(filesIn(m_folder.path()), expected);
}

// Areas of any shape a person can drag out: tiny, odd, and widths whose rows are no whole number of the
// scaler's blocks of pixels, each as a case of its own. Each is recorded as the recorder does and exported at its
// own size and scaled to a custom one; the movie and its poster (read back from the written file) have the size
// asked for.
class MovieVideoAreaExportTest : public MovieVideoExporterTest, public ::testing::WithParamInterface<QSize>
{
};

TEST_P(MovieVideoAreaExportTest, exportsWithItsPoster)
{
    const QSize area = GetParam();
    const QString path = makeRecording(m_folder.filePath(QStringLiteral("Area.mov")), area, 30, false);
    const QSize recorded(int(RecordingVideoGeometry::evenPixelLength(area.width())),
                         int(RecordingVideoGeometry::evenPixelLength(area.height())));
    const VideoEditSource source = sourceOf(path, recorded, 1, false);
    struct Export { VideoDimensionPreset preset; QSize expected; };
    const Export exports[] = {
        {VideoDimensionPreset::original, recorded},
        // A custom size is made even by rounding down: 541 x 471 gives 540 x 470.
        {VideoDimensionPreset::custom, QSize(std::max(2, area.width() / 2 * 2), std::max(2, area.height() / 2 * 2))},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(VideoDimensionPresets::rawValue(e.preset).toStdString());
        VideoEditState state = wholeMovie(source);
        state.dimensionPreset = e.preset;
        state.customSize = {double(area.width()), double(area.height())};
        const VideoEditResult result = run(source, state);
        EXPECT_EQ(result.posterFrame.size(), e.expected);
        EXPECT_TRUE(nearColour(result.posterFrame, secondColours[0]));
        const QJsonObject video = MovieProbe::stream(MovieProbe::describe(result.exportedPath), "video");
        EXPECT_EQ(QSize(video.value("width").toInt(), video.value("height").toInt()), e.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, MovieVideoAreaExportTest,
                         ::testing::Values(QSize(2, 2), QSize(541, 471), QSize(540, 470), QSize(600, 400),
                                           QSize(602, 402), QSize(1000, 500), QSize(1921, 1081), QSize(2, 4),
                                           QSize(360, 640), QSize(361, 641), QSize(470, 540)),
                         [](const ::testing::TestParamInfo<QSize>& area) {
                             return std::to_string(area.param.width()) + "x" + std::to_string(area.param.height());
                         });

// A recording lasts to the end of its last frame: 901 frames at 30 a second play 30.033 s. The part the range
// names is exported frame for frame, the last frame of the movie included, and the export lasts as long.
TEST_F(MovieVideoExporterTest, TheRangeKeepsEveryFrameUpToTheMoviesLast)
{
    struct Case
    {
        const char* name;
        int frames;           // in the recording
        bool withSound;
        int firstFrame;       // of the range
        int endFrame;         // the first frame after the range
    };
    const Case cases[] = {
        {"the whole of 901 frames", 901, false, 0, 901},
        {"the whole of 91 frames with sound", 91, true, 0, 91},
        {"its last three frames", 91, true, 88, 91},
        {"a second from the middle", 90, false, 30, 60},
        {"one frame", 90, false, 45, 46},
    };
    const QSize size(64, 36);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeRecording(m_folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mov")), size,
                                           c.frames, c.withSound);
        const VideoEditSource source = sourceOf(path, size, c.frames / 30.0, c.withSound);
        VideoEditState state = wholeMovie(source);
        state.selectedTimeRange = MediaTimeRange::fromSeconds(c.firstFrame / 30.0, c.endFrame / 30.0);
        const VideoEditResult result = run(source, state);

        const int kept = c.endFrame - c.firstFrame;
        EXPECT_EQ(MovieProbe::decodedVideoFrames(result.exportedPath), kept);
        const QJsonObject video = MovieProbe::stream(MovieProbe::describe(result.exportedPath), "video");
        EXPECT_NEAR(video.value("duration").toString().toDouble(), kept / 30.0, 0.0005);
        EXPECT_NEAR(result.duration, kept / 30.0, 0.03);
        QFile::remove(result.exportedPath);
    }
}

namespace {

// The centre of the sound's energy in each whole second of `samples` (44.1 kHz), in samples from the first.
std::vector<double> clickSamples(const std::vector<float>& samples)
{
    std::vector<double> centres;
    for (std::size_t from = 0; from + 44100 <= samples.size(); from += 44100) {
        double energy = 0, moment = 0;
        for (std::size_t i = from; i < from + 44100; ++i) {
            energy += double(samples[i]) * samples[i];
            moment += double(i) * samples[i] * samples[i];
        }
        centres.push_back(energy > 0 ? moment / energy : double(from));
    }
    return centres;
}

// Where each click of a click track lies in the movie's time, seconds, as ffmpeg plays the movie (its edit lists
// followed, an AAC encoder's priming skipped), from the video's start.
std::vector<double> clickTimes(const QString& movie)
{
    const QJsonObject description = MovieProbe::describe(movie);
    const double videoStart = MovieProbe::stream(description, "video").value("start_time").toString().toDouble();
    const double audioStart = MovieProbe::stream(description, "audio").value("start_time").toString().toDouble();
    std::vector<double> times = clickSamples(MovieProbe::audioSamples(movie));
    for (double& time : times)
        time = audioStart - videoStart + time / 44100;
    return times;
}

// Where each click lies from the start of the sound track as a player hears it that does not follow edit lists
// and plays every sample in the file, seconds.
std::vector<double> clickTimesWithoutEditLists(const QString& movie)
{
    std::vector<double> times = clickSamples(MovieProbe::audioSamples(movie, MovieProbe::EditLists::ignored));
    for (double& time : times)
        time /= 44100;
    return times;
}

}  // namespace

// An edited movie is edited again, as a person does who trims twice: every frame is kept each time, and a click
// track's clicks stay where they were in the recording, to the millisecond.
TEST_F(MovieVideoExporterTest, EditingAnEditedMovieKeepsEveryFrameAndTheSoundInStep)
{
    // 208 frames; a 2 ms click half way through each second.
    const auto clicks = [](qint64 sample) { return sample % 44100 >= 22050 && sample % 44100 < 22050 + 88 ? 0.9f : 0.0f; };
    const QSize size(64, 36);
    const int frames = 208;
    QString movie = makeRecording(m_folder.filePath("Clicks.mov"), size, frames, std::function<float(qint64)>(clicks));
    const std::vector<double> recorded = clickTimes(movie);
    ASSERT_EQ(recorded.size(), 6u);
    for (std::size_t i = 0; i < recorded.size(); ++i)
        ASSERT_NEAR(recorded[i], i + 0.501, 0.001) << "the recording's click " << i;
    const std::vector<double> recordedWithoutEditLists = clickTimesWithoutEditLists(movie);
    ASSERT_EQ(recordedWithoutEditLists.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i)
        ASSERT_NEAR(recordedWithoutEditLists[i], recorded[i], 0.001) << "the recording's click " << i << " without edit lists";

    double duration = frames / 30.0;
    for (const char* round : {"edited", "edited again"}) {
        SCOPED_TRACE(round);
        const VideoEditSource source = sourceOf(movie, size, duration, true);
        const VideoEditResult result = run(source, wholeMovie(source));
        EXPECT_EQ(MovieProbe::decodedVideoFrames(result.exportedPath), frames);
        EXPECT_NEAR(result.duration, frames / 30.0, 0.03);
        const std::vector<double> heard = clickTimes(result.exportedPath);
        ASSERT_EQ(heard.size(), recorded.size());
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_NEAR(heard[i], recorded[i], 0.001) << "click " << i;
        // Nor does the sound depend on its edit list: the encoder's priming plays in place of the first samples.
        const std::vector<double> heardWithoutEditLists = clickTimesWithoutEditLists(result.exportedPath);
        ASSERT_EQ(heardWithoutEditLists.size(), recorded.size());
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_NEAR(heardWithoutEditLists[i], recorded[i], 0.001) << "click " << i << " without edit lists";
        movie = result.exportedPath;
        duration = result.duration;
    }
}

// At every quality the picture and the sound start together at the movie's start, whether a player follows the
// edit lists or not: a picture whose first frame lay later in the file than its edit list said (reordered frames)
// would play the sound early in players that ignore edit lists.
TEST_F(MovieVideoExporterTest, EveryQualityStartsThePictureWithTheSoundWithOrWithoutEditLists)
{
    const VideoEditSource source = sourceOf(recording(), {640, 360}, 5, true);
    for (const double quality : {0.1, 0.5, 0.9}) {
        VideoEditState state = wholeMovie(source);
        state.quality = quality;
        state.selectedTimeRange = MediaTimeRange::fromSeconds(1.0, 2.0);
        SCOPED_TRACE(state.qualityLabel().toStdString());
        const VideoEditResult result = run(source, state);
        for (const MovieProbe::EditLists editLists : {MovieProbe::EditLists::followed, MovieProbe::EditLists::ignored}) {
            SCOPED_TRACE(editLists == MovieProbe::EditLists::followed ? "edit lists followed" : "edit lists ignored");
            const QJsonObject description = MovieProbe::describe(result.exportedPath, editLists);
            // A track without a start reads as -1.
            const auto startOf = [&](const char* track) {
                return MovieProbe::stream(description, QString::fromLatin1(track)).value("start_time").toString("-1").toDouble();
            };
            EXPECT_NEAR(startOf("video"), 0.0, 0.001);
            EXPECT_NEAR(startOf("audio"), 0.0, 0.001);
        }
        QFile::remove(result.exportedPath);
    }
}

// A written movie waits for its keep check under its hidden name. Dropped, nothing of it is left; kept, it takes the
// edited name. An exporter that goes while a movie waits removes it, and the export ends as cancelled whenever its
// check answers.
TEST_F(MovieVideoExporterTest, AWrittenMovieWaitsForItsKeepCheck)
{
    const VideoEditSource source = sourceOf(recording(), {640, 360}, 5, true);
    VideoEditState state = wholeMovie(source);
    state.selectedTimeRange = MediaTimeRange::fromSeconds(1.0, 1.5);
    const QString edited = m_folder.filePath(QStringLiteral("Recording Edited.mov"));
    enum class Ending { dropped, kept, exporterGone };
    for (const Ending ending : {Ending::dropped, Ending::kept, Ending::exporterGone}) {
        SCOPED_TRACE(int(ending));
        auto exporter = std::make_unique<MovieVideoExporter>(exporterTestMedia());
        OneShotResult<bool> answer;
        bool asked = false;
        QCoro::Task<VideoEditResult> exporting = exporter->exportMovie(source, state, {}, [&]() -> QCoro::Task<bool> {
            asked = true;
            co_return co_await answer;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 60000));
        EXPECT_FALSE(QFile::exists(edited)) << "no name before the answer";
        EXPECT_EQ(filesIn(m_folder.path()).size(), 2) << "the recording and the waiting movie";
        if (ending == Ending::exporterGone) {
            exporter.reset();
            EXPECT_EQ(filesIn(m_folder.path()), QStringList {"Recording.mov"});
        }
        answer.deliver(ending != Ending::dropped);
        QString failure;
        try {
            const VideoEditResult result = waitForTask(std::move(exporting));
            EXPECT_EQ(result.exportedPath, edited);
        } catch (const RecordingError& error) {
            failure = error.message();
        }
        if (ending == Ending::kept) {
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
            EXPECT_EQ(filesIn(m_folder.path()), (QStringList {"Recording Edited.mov", "Recording.mov"}));
            EXPECT_GT(MovieProbe::decodedVideoFrames(edited), 10);
            QFile::remove(edited);
        } else {
            EXPECT_TRUE(failure.contains(QString::fromLatin1(VideoExportError::cancelled))) << failure.toStdString();
            EXPECT_EQ(filesIn(m_folder.path()), QStringList {"Recording.mov"});
        }
    }
}

TEST_F(MovieVideoExporterTest, SoundModesMuteLevelOrKeepTheTrack)
{
    const VideoEditSource source = sourceOf(recording(), {640, 360}, 5, true);
    VideoEditState state = wholeMovie(source);
    state.selectedTimeRange = MediaTimeRange::fromSeconds(1.0, 2.0);
    const double fullLevel = MovieProbe::rootMeanSquare(MovieProbe::audioSamples(run(source, state).exportedPath));
    EXPECT_NEAR(fullLevel, 0.5 / std::sqrt(2.0), 0.05);

    struct Case { VideoAudioMode mode; double volume; bool track; double level; };
    const Case cases[] = {
        {VideoAudioMode::mono, 1.0, true, fullLevel},
        {VideoAudioMode::customVolume, 0.5, true, fullLevel / 2},
        {VideoAudioMode::customVolume, 0.0, true, 0.0},
        {VideoAudioMode::mute, 1.0, false, 0.0},
    };
    for (const Case& c : cases) {
        state.audioMode = c.mode;
        state.volumeMultiplier = c.volume;
        const VideoEditResult result = run(source, state);
        const QJsonObject audio = MovieProbe::stream(MovieProbe::describe(result.exportedPath), "audio");
        EXPECT_EQ(result.hadAudioTrack, c.track) << VideoAudioModes::rawValue(c.mode).toStdString() << c.volume;
        EXPECT_EQ(!audio.isEmpty(), c.track);
        if (c.track) {
            EXPECT_EQ(audio.value("channels").toInt(), 1);
            EXPECT_NEAR(MovieProbe::rootMeanSquare(MovieProbe::audioSamples(result.exportedPath)), c.level, 0.03)
                << c.volume;
        }
    }
}

TEST_F(MovieVideoExporterTest, RangesAreClampedToTheMovie)
{
    const VideoEditSource source = sourceOf(recording(), {640, 360}, 5, true);
    VideoEditState state = wholeMovie(source);
    // An end past the movie is cut at its end.
    state.selectedTimeRange = MediaTimeRange::fromSeconds(4.0, 70.0);
    const VideoEditResult tail = run(source, state);
    EXPECT_NEAR(tail.duration, 1.0, 0.1);
    EXPECT_TRUE(nearColour(tail.posterFrame, secondColours[4]));
    // A start after the end, or a range of no length, fails.
    for (auto [start, end] : {std::pair {6.0, 9.0}, std::pair {2.0, 2.0}, std::pair {3.0, 1.0}}) {
        state.selectedTimeRange = MediaTimeRange::fromSeconds(start, end);
        EXPECT_EQ(failureOf(source, state), "Trim range is empty.") << start;
    }
    EXPECT_EQ(filesIn(m_folder.path()), (QStringList {"Recording Edited.mov", "Recording.mov"}));
}

TEST_F(MovieVideoExporterTest, CancelMidWayLeavesNoFile)
{
    const QSize size(1280, 720);
    const VideoEditSource source = sourceOf(recording(false, size), size, 5, false);
    VideoEditState state = wholeMovie(source);
    state.quality = 1.0;
    auto control = std::make_shared<MovieConversionControl>();
    // Cancel once a part is written, from the main thread, as the editor's window would.
    QTimer watcher;
    double seenAtCancel = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (control->fraction.load() > 0.05 && !control->cancelled.load()) {
            seenAtCancel = control->fraction.load();
            control->cancelled.store(true);
        }
    });
    watcher.start(5);
    EXPECT_EQ(failureOf(source, state, control), "Export cancelled.");
    EXPECT_GT(seenAtCancel, 0.05);
    EXPECT_LT(seenAtCancel, 1.0);
    EXPECT_EQ(filesIn(m_folder.path()), (QStringList {"Silent.mov"}));
}

TEST_F(MovieVideoExporterTest, FailuresLeaveNothingBehind)
{
    const QString text = m_folder.filePath(QStringLiteral("notes.mov"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
    }
    const QString soundOnly = m_folder.filePath(QStringLiteral("sound.mov"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                                           "-c:a", "aac", soundOnly}), 0);
    struct Case { QString path; QString failure; };
    const Case cases[] = {
        {soundOnly, "Video track unavailable."},
        {text, "cannot open the movie"},
        {m_folder.filePath(QStringLiteral("missing.mov")), "cannot open the movie"},
    };
    for (const Case& c : cases) {
        const VideoEditSource source = sourceOf(c.path, {640, 360}, 1, true);
        EXPECT_EQ(failureOf(source, wholeMovie(source)), c.failure) << c.path.toStdString();
    }
    EXPECT_EQ(filesIn(m_folder.path()), (QStringList {"notes.mov", "sound.mov"}));
    // The user sees the failure in the recording error's words.
    try {
        run(sourceOf(soundOnly, {640, 360}, 1, true), wholeMovie(sourceOf(soundOnly, {640, 360}, 1, true)));
        FAIL();
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.errorDescription(), "Recording failed: Video track unavailable.");
    }
}

TEST_F(MovieVideoExporterTest, AFullDiskLeavesNoEditedMovieAndTheRecordingWhole)
{
    const QString original = recording(false);
    const QByteArray recordingBytes = [&] {
        QFile file(original);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(recordingBytes.isEmpty());
    // Room for the recording and very little more: the edited movie runs out of space part of the way.
    const QString diskFolder = m_folder.filePath(QStringLiteral("disk"));
    const qint64 room = recordingBytes.size() + 2048;
    const FullFileSystem disk(diskFolder, (room / 4096 + 8) * 4096, room);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString onDisk = diskFolder + QStringLiteral("/Recording.mov");
    ASSERT_TRUE(QFile::copy(original, onDisk));

    const VideoEditSource source = sourceOf(onDisk, {640, 360}, 5, false);
    VideoEditState state = wholeMovie(source);
    state.quality = 1.0;
    EXPECT_NE(failureOf(source, state), "(no failure)");
    QFile kept(onDisk);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), recordingBytes);
    EXPECT_EQ(filesIn(diskFolder), (QStringList {".filler", "Recording.mov"}));
}
