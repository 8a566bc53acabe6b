/*
 * Checks the sums and naming rules behind a video edit, without a window, player or encoder. A
 * source size passes through a preset or a typed side to an even output size; that size, the
 * quality, the sound and the selected range then give a file size estimate. The helpers build a
 * source and a state covering all of it, and tables of inputs drive the sums, printing the input
 * that failed. Only the naming test touches the disk, inside a temporary folder.
 */
#include "App/VideoEditor/EvenPixelSize.h"
#include "App/VideoEditor/VideoAudioMode.h"
#include "App/VideoEditor/VideoDimensionPreset.h"
#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditState.h"
#include "App/VideoEditor/VideoEditorTimestampText.h"
#include "App/VideoEditor/VideoExportFileManager.h"
#include "Capture/Recording/RecordingResult.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

VideoEditSource editSource(QSizeF size, double duration, bool hasAudio)
{
    VideoEditSource source;
    source.originalPath = QStringLiteral("/tmp/x.mov");
    source.duration = duration;
    source.hasAudio = hasAudio;
    source.sourceSize = size;
    return source;
}

// Selects the whole source and starts the custom size at the source's even size, so that a test
// sets only what it is about; everything else keeps the defaults of the state.
VideoEditState stateFor(const VideoEditSource& source)
{
    VideoEditState state;
    state.selectedTimeRange = MediaTimeRange::fromSeconds(0, source.duration);
    state.customSize = EvenPixelSize::of(source.sourceSize);
    return state;
}

// Creates an empty file, which is enough for a check of names. The assertion needs a void function
// and on failure leaves only this helper, so the calling test would go on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(VideoEditModels, EvenPixelLengthsRoundHalfAwayThenDropToEven)
{
    // Rounding comes before evenness, and nothing goes below 2. So 607.5 becomes 608 and stays,
    // while 1080.6 becomes 1081 and then drops to 1080; 0 and -7 are raised to 2.
    const std::pair<double, double> cases[] = {
        {1081, 1080}, {1080.6, 1080}, {607.5, 608}, {3, 2}, {2, 2}, {4.4, 4}, {0, 2}, {-7, 2}, {1919.5, 1920},
    };
    for (auto [input, expected] : cases)
        EXPECT_EQ(EvenPixelSize::length(input), expected) << input;
}

TEST(VideoEditModels, PresetsBoundTheLongerSideAndNeverEnlarge)
{
    using P = VideoDimensionPreset;
    struct Case { P preset; QSizeF source; QSizeF expected; };
    // A preset's number limits the longer side and the other follows by the same factor: 1080p
    // turns 1920 x 1080 into 1080 x 607.5, which rounds to 608, and 720p gives 720 x 405, which
    // drops to 404. A source within the limit is only made even and at least 2, so -100 x 50 comes
    // out as 2 x 50.
    const Case cases[] = {
        {P::original, {1920, 1080}, {1920, 1080}},
        {P::p1440, {1920, 1080}, {1440, 810}},
        {P::p1080, {1920, 1080}, {1080, 608}},
        {P::p720, {1920, 1080}, {720, 404}},
        {P::p480, {1920, 1080}, {480, 270}},
        {P::p720, {1080, 1920}, {404, 720}},
        {P::p1440, {1280, 720}, {1280, 720}},
        {P::p720, {1280, 720}, {720, 404}},
        {P::p720, {720, 720}, {720, 720}},
        {P::p480, {2, 2}, {2, 2}},
        {P::p480, {1, 1}, {2, 2}},
        {P::p1080, {0, 0}, {2, 2}},
        {P::p1080, {-100, 50}, {2, 50}},
        {P::custom, {1921, 1081}, {1920, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoDimensionPresets::resolvedSize(c.preset, c.source), c.expected)
            << VideoDimensionPresets::rawValue(c.preset).toStdString() << " " << c.source.width() << "x" << c.source.height();
}

TEST(VideoEditModels, RawValuesRoundTripAndRejectOtherTexts)
{
    QStringList raws;
    for (VideoDimensionPreset preset : VideoDimensionPresets::allCases()) {
        raws << VideoDimensionPresets::rawValue(preset);
        // An unknown text gives an empty optional, which would fail here. Collecting the texts as
        // well pins their spelling and the order of allCases.
        EXPECT_EQ(VideoDimensionPresets::fromRawValue(VideoDimensionPresets::rawValue(preset)), preset);
    }
    EXPECT_EQ(raws, (QStringList {"Original", "1440p", "1080p", "720p", "480p", "Custom"}));
    QStringList modes;
    for (VideoAudioMode mode : VideoAudioModes::allCases()) {
        modes << VideoAudioModes::rawValue(mode);
        EXPECT_EQ(VideoAudioModes::fromRawValue(VideoAudioModes::rawValue(mode)), mode);
    }
    EXPECT_EQ(modes, (QStringList {"Don't change", "Convert to mono", "Mute", "Change volume"}));
    for (const char* other : {"original", "720", "", "Custom ", "mute"}) {
        EXPECT_FALSE(VideoDimensionPresets::fromRawValue(QString::fromLatin1(other)).has_value()) << other;
        EXPECT_FALSE(VideoAudioModes::fromRawValue(QString::fromLatin1(other)).has_value()) << other;
    }
}

TEST(VideoEditModels, CustomSizeFromOneTypedSideKeepsTheAspect)
{
    struct Case { bool width; qint64 typed; QSizeF source; QSizeF expected; };
    // The side that isn't typed follows from the source's width divided by its height, and both
    // end up even and at least 2. Typing 1 for 1920 x 1080 gives 2 x 2, because 2 / 1.78 is about
    // 1.1 and is raised. In the very tall case 2 / 1000 is 0.002, held at 0.01, so a width of 10
    // gives a height of 1000.
    const Case cases[] = {
        {true, 1281, {1920, 1080}, {1280, 720}},
        {true, 1280, {1920, 1080}, {1280, 720}},
        {false, 720, {1920, 1080}, {1280, 720}},
        {true, 0, {1920, 1080}, {2, 2}},
        {true, 1, {1920, 1080}, {2, 2}},
        {true, -50, {1920, 1080}, {2, 2}},
        // A source of height 1 or less divides by 1: its width is the aspect.
        {true, 600, {300, 0}, {600, 2}},
        // A very tall source: the aspect is held at 0.01.
        {true, 10, {2, 1000}, {10, 1000}},
    };
    for (const Case& c : cases) {
        VideoEditState state;
        // Either update also switches the preset to custom; otherwise resolvedOutputSize would go
        // on ignoring the typed value.
        c.width ? state.updateCustomWidth(c.typed, c.source) : state.updateCustomHeight(c.typed, c.source);
        EXPECT_EQ(state.dimensionPreset, VideoDimensionPreset::custom);
        EXPECT_EQ(state.customSize, c.expected) << c.typed;
        EXPECT_EQ(state.resolvedOutputSize(c.source), c.expected) << c.typed;
    }
}

TEST(VideoEditModels, OnlyTheCustomPresetReadsTheCustomSize)
{
    VideoEditState state;
    state.customSize = {640, 360};
    state.dimensionPreset = VideoDimensionPreset::p720;
    EXPECT_EQ(state.resolvedOutputSize({1920, 1080}), (QSizeF {720, 404}));
    state.dimensionPreset = VideoDimensionPreset::original;
    EXPECT_EQ(state.resolvedOutputSize({1920, 1080}), (QSizeF {1920, 1080}));
    state.dimensionPreset = VideoDimensionPreset::custom;
    // Written straight into the state, an odd size skips the evening done by the update methods,
    // so resolvedOutputSize has to do it when it reads the size.
    state.customSize = {641, 361};
    EXPECT_EQ(state.resolvedOutputSize({1920, 1080}), (QSizeF {640, 360}));
}

TEST(VideoEditModels, QualityWordsAndTiersShareTheirThresholds)
{
    struct Case { double quality; const char* word; VideoQualityTier tier; };
    // The borders are 0.34 and 0.67, and each belongs to the upper tier. A quality below 0 counts
    // as low.
    const Case cases[] = {
        {0, "Low", VideoQualityTier::low},          {0.3399, "Low", VideoQualityTier::low},
        {0.34, "Medium", VideoQualityTier::medium}, {0.62, "Medium", VideoQualityTier::medium},
        {0.6699, "Medium", VideoQualityTier::medium}, {0.67, "High", VideoQualityTier::high},
        {1, "High", VideoQualityTier::high},        {-1, "Low", VideoQualityTier::low},
    };
    for (const Case& c : cases) {
        VideoEditState state;
        state.quality = c.quality;
        EXPECT_EQ(state.qualityLabel(), QString::fromLatin1(c.word)) << c.quality;
        EXPECT_EQ(state.qualityTier(), c.tier) << c.quality;
    }
    EXPECT_EQ(VideoEditState().qualityLabel(), QStringLiteral("Medium"));
}

TEST(VideoEditModels, EstimateFollowsSizeQualitySoundAndSelection)
{
    const VideoEditSource withSound = editSource({1920, 1080}, 10, true);
    const VideoEditSource silent = editSource({1920, 1080}, 10, false);
    const VideoEditSource tiny = editSource({2, 2}, 10, false);
    // The estimate is bits per second times seconds, divided by 8: 4,298,261.76 x 10 / 8 gives
    // 5,372,827 whole bytes. Sound adds 120,000 bytes over 10 seconds, or 96 kb/s, whether
    // unchanged or mono. A custom volume scales that, so volume 2 adds 240,000 and volume 0 still
    // adds 60,000.
    struct Case { const VideoEditSource* source; double quality; VideoAudioMode mode; double volume; double seconds; qint64 expected; };
    // 1920 x 1080 x 30 x 0.065 x (0.62 x 1.15 + 0.35) = 4,298,261.76 b/s.
    const Case cases[] = {
        {&silent, 0.62, VideoAudioMode::preserve, 1, 10, 5372827},
        {&withSound, 0.62, VideoAudioMode::preserve, 1, 10, 5492827},
        {&withSound, 0.62, VideoAudioMode::mono, 1, 10, 5492827},
        {&withSound, 0.62, VideoAudioMode::mute, 1, 10, 5372827},
        {&withSound, 0.62, VideoAudioMode::customVolume, 2, 10, 5612827},
        // The volume counts at least as half.
        {&withSound, 0.62, VideoAudioMode::customVolume, 0, 10, 5432827},
        {&silent, 0.62, VideoAudioMode::customVolume, 2, 10, 5372827},
        // The floor of 320 kb/s: 40 kB per second.
        {&tiny, 0, VideoAudioMode::preserve, 1, 10, 400000},
        {&tiny, 0, VideoAudioMode::preserve, 1, 0, 0},
        {&tiny, 0, VideoAudioMode::preserve, 1, -3, 0},
    };
    for (const Case& c : cases) {
        VideoEditState state = stateFor(*c.source);
        state.quality = c.quality;
        state.audioMode = c.mode;
        state.volumeMultiplier = c.volume;
        // Replaces the whole range from stateFor: the selected seconds, not the source's duration,
        // decide the estimate. An empty or backward range gives 0, in spite of the floor.
        state.selectedTimeRange = MediaTimeRange::fromSeconds(0, c.seconds);
        EXPECT_EQ(state.estimatedFileSizeBytes(*c.source), c.expected) << c.seconds << " " << c.volume;
    }
    // A smaller output estimates smaller.
    VideoEditState state = stateFor(silent);
    state.dimensionPreset = VideoDimensionPreset::p720;
    EXPECT_LT(state.estimatedFileSizeBytes(silent), stateFor(silent).estimatedFileSizeBytes(silent));
}

TEST(VideoEditModels, TimestampTextCountsWholeTenths)
{
    // Tenths are cut off, not rounded, so 59.99 never shows as 01:00.0. Minutes run on past 60
    // instead of turning into hours: 3725 seconds reads 62:05.0.
    const std::pair<double, const char*> cases[] = {
        {65.37, "01:05.3"}, {0, "00:00.0"}, {3725, "62:05.0"}, {59.99, "00:59.9"}, {0.09, "00:00.0"}, {600, "10:00.0"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(videoEditorTimestampText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(VideoEditModels, EditedNamesTakeTheFirstFreeCounter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The dots inside the time must survive, as only the last suffix is the extension. The first
    // edited name has no counter, so counting begins at 2.
    const QString original = folder.filePath(QStringLiteral("Recording 2025-01-31 at 10.15.30.mov"));
    touch(original);
    const QString first = VideoExportFileManager::makeEditedPath(original);
    EXPECT_EQ(first, folder.filePath(QStringLiteral("Recording 2025-01-31 at 10.15.30 Edited.mov")));
    // Existence only: asking again without writing gives the same name.
    EXPECT_EQ(VideoExportFileManager::makeEditedPath(original), first);
    touch(first);
    EXPECT_EQ(VideoExportFileManager::makeEditedPath(original),
              folder.filePath(QStringLiteral("Recording 2025-01-31 at 10.15.30 Edited 2.mov")));
    touch(folder.filePath(QStringLiteral("Recording 2025-01-31 at 10.15.30 Edited 2.mov")));
    EXPECT_EQ(VideoExportFileManager::makeEditedPath(original),
              folder.filePath(QStringLiteral("Recording 2025-01-31 at 10.15.30 Edited 3.mov")));
    // A link to nowhere takes the name too: writing there would go through it.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("clip Edited.mov"))));
    EXPECT_EQ(VideoExportFileManager::makeEditedPath(folder.filePath(QStringLiteral("clip.mov"))),
              folder.filePath(QStringLiteral("clip Edited 2.mov")));
    // No extension: "mov".
    EXPECT_EQ(VideoExportFileManager::makeEditedPath(folder.filePath(QStringLiteral("movie"))),
              folder.filePath(QStringLiteral("movie Edited.mov")));
}

TEST(VideoEditModels, SourceOfARecordingTakesItsPosterSizeAndClampsTheDuration)
{
    RecordingResult result;
    result.filePath = QStringLiteral("/home/me/Desktop/Recording.mov");
    // The poster frame supplies the size of the source, so its odd 641 x 361 pixels are made even
    // on the way.
    result.posterFrame = QImage(641, 361, QImage::Format_RGB32);
    result.duration = -2;
    result.hadMicrophoneTrack = true;
    const VideoEditSource source = VideoEditSource::fromRecording(result);
    EXPECT_EQ(source.originalPath, result.filePath);
    EXPECT_EQ(source.sourceSize, (QSizeF {640, 360}));
    EXPECT_EQ(source.duration, 0);
    EXPECT_TRUE(source.hasAudio);
    EXPECT_EQ(source.nominalFrameRate, 30.0);
}
