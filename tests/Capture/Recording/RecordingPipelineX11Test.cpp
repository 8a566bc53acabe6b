#include "Capture/Recording/DisplayScreenRecordingSource.h"
#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/RecordingCaptureCoordinator.h"
#include "Capture/Recording/SoundServerMicrophoneSource.h"
#include "Capture/Screens.h"
#include "Capture/StreamConfiguration.h"
#include "Platform/MediaModule.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/MovieProbe.h"
#include "support/PrivateSoundServer.h"
#include "support/TestPlatform.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A plain X window of one colour that the test repaints at will; each change is on screen when setColour returns.
class ColourWindow
{
public:
    ColourWindow(const QRect& geometry, quint32 rgb)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {rgb, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        sync();
    }
    ~ColourWindow() { xcb_disconnect(m_connection); }

    void setColour(quint32 rgb)
    {
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
        sync();
    }

private:
    void sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

bool hasColour(const QImage& frame, const QColor& colour)
{
    const QColor seen = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
           && std::abs(seen.blue() - colour.blue()) < 40;
}

}  // namespace

TEST(RecordingPipelineX11Test, RecordsAWindowThatChangesColourWithTheSineSource)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movie back (Debian package ffmpeg)";
    if (!PrivateSoundServer::isInstalled())
        GTEST_SKIP() << "pulseaudio is needed for a sound server without a sound card (Debian package pulseaudio)";
    PrivateSoundServer server(440);
    const QString serverFailure = server.start();
    ASSERT_TRUE(serverFailure.isEmpty()) << serverFailure.toStdString();

    const Screens screens {testPlatform().createScreenSource()};
    const std::vector<Screen> all = screens.all();
    ASSERT_FALSE(all.empty());
    const Screen screen = all.front();
    // An odd width: the movie is one pixel wider.
    const QRect area(100, 100, 321, 240);
    ColourWindow window(area, 0xff0000);
    QProcess::execute("xdotool", {"mousemove", "1000", "800"});
    const QRectF selection(area.x(), area.y(), area.width(), area.height());
    const StreamConfiguration stream = DisplayScreenRecordingSource::configuration(screen.frame, screen.backingScaleFactor, selection, 30, true);
    ASSERT_EQ(stream.width, 322);
    ASSERT_EQ(stream.height, 240);

    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording 2025-03-04 at 09.05.07.mov");
    static MediaModule media;
    auto writer = std::make_shared<MovieRecordingFileWriter>(media, movie, QSize(stream.width, stream.height), 30, true);
    auto coordinator = RecordingCaptureCoordinator::create(
        std::make_shared<DisplayScreenRecordingSource>(testPlatform(), screens, screen, selection, 30, true),
        std::make_shared<SoundServerMicrophoneSource>(media), writer, testPools().userInitiated(),
        [](const QString& path) { return media.firstVideoFrame(path); });

    // The screen starts once the encoders are open (the media libraries load first in this process).
    waitForTask(writer->waitUntilReady());
    const double beforeStart = steadySeconds();
    waitForTask(coordinator->start());
    const double started = steadySeconds();
    const auto sleepUntil = [](double time) {
        while (steadySeconds() < time)
            QThread::msleep(5);
    };
    sleepUntil(started + 1);
    window.setColour(0x00ff00);
    const double green = steadySeconds();
    sleepUntil(started + 2);
    window.setColour(0x0000ff);
    const double blue = steadySeconds();
    sleepUntil(started + 3);
    const double stopped = steadySeconds();
    const std::optional<RecordingResult> result = waitForTask(coordinator->finish(false));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->filePath, movie);
    EXPECT_TRUE(result->hadMicrophoneTrack);
    EXPECT_EQ(result->posterFrame.size(), QSize(322, 240));
    EXPECT_TRUE(hasColour(result->posterFrame, Qt::red));
    EXPECT_NEAR(result->duration, stopped - beforeStart, 0.5);

    const QJsonObject description = MovieProbe::describe(movie);
    const QJsonObject video = MovieProbe::stream(description, "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), 322);
    EXPECT_EQ(video.value("height").toInt(), 240);
    EXPECT_EQ(MovieProbe::stream(description, "audio").value("codec_name").toString(), "aac");
    EXPECT_DOUBLE_EQ(MovieProbe::firstVideoTime(movie), 0.0);

    // The movie starts with the first frame, grabbed between beforeStart and started: a change at time c shows
    // between c - started and c - beforeStart (plus a frame) into the movie. Each colour is looked at in the
    // middle of the span where nothing else can show.
    const double frame = 1.0 / 30 + 0.05;
    const std::vector<std::pair<double, QColor>> expected {
        {(green - started) / 2, Qt::red},
        {((green - beforeStart + frame) + (blue - started)) / 2, Qt::green},
        {((blue - beforeStart + frame) + (stopped - started)) / 2, Qt::blue},
    };
    for (const auto& [seconds, colour] : expected) {
        const QImage picture = MovieProbe::frameAt(movie, seconds);
        ASSERT_FALSE(picture.isNull()) << seconds;
        EXPECT_TRUE(hasColour(picture, colour)) << "at " << seconds << " s: "
            << picture.pixelColor(161, 120).name().toStdString() << " instead of " << colour.name().toStdString();
    }

    // The sound is the sine source's tone from start to end.
    const std::vector<float> samples = MovieProbe::audioSamples(movie);
    ASSERT_GE(samples.size(), std::size_t(44100 * 8 / 10));
    // The sound lasts as long as the picture.
    const double videoLength = video.value("duration").toString().toDouble();
    const double audioLength = MovieProbe::stream(description, "audio").value("duration").toString().toDouble();
    EXPECT_NEAR(videoLength, stopped - beforeStart, 0.5);
    EXPECT_NEAR(audioLength, videoLength, 0.05);
    // Decoded, the encoder's priming and the padding of its last frame come on top: under two frames of 1024.
    EXPECT_NEAR(double(samples.size()) / 44100, videoLength + 0.023, 0.025);
    // The tone starts within a moment of the picture; on a loaded machine the source's first turn may come a
    // little late, and silence stands for the time before it. A step from that silence into the tone comes out of
    // the encoder with a frame of broadband noise around it, so the tone is measured from two frames on.
    const auto firstSound = std::find_if(samples.begin(), samples.end(), [](float sample) { return std::abs(sample) > 0.01F; });
    ASSERT_LT(firstSound - samples.begin(), 44100 / 4) << "the tone starts within a quarter of a second";
    const auto steady = firstSound == samples.begin() ? firstSound : firstSound + 2 * 1024;
    ASSERT_GE(samples.end() - steady, 44100 * 7 / 10);
    const std::vector<float> start(steady, steady + 44100 * 7 / 10);
    EXPECT_NEAR(MovieProbe::toneFrequency(start, 44100), 440, 5);
    EXPECT_GT(MovieProbe::rootMeanSquare(start), 0.05);

    // The tone goes on until the picture ends: the source hands over two seconds at a time, and what it still
    // held at the stop reached the movie too. Only the padding of the encoder's last frame of 1024 samples, and
    // the frame before it, which the step into that padding blurs, may be something else.
    const auto toneEnd = samples.end() - 2 * 1024;
    ASSERT_GE(toneEnd - samples.begin(), 44100 / 2);
    auto silentFrom = toneEnd;
    while (silentFrom - samples.begin() >= 1024
           && MovieProbe::rootMeanSquare(std::vector<float>(silentFrom - 1024, silentFrom)) < 0.05)
        silentFrom -= 1024;
    EXPECT_EQ(toneEnd - silentFrom, 0) << "the last " << double(toneEnd - silentFrom) / 44100 << " s before the end are silent";
    const std::vector<float> end(toneEnd - 44100 / 2, toneEnd);
    EXPECT_NEAR(MovieProbe::toneFrequency(end, 44100), 440, 5);
}
