#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "Capture/Recording/RecordingResult.h"
#include "Platform/MediaModule.h"
#include "UI/VideoEditor/VideoEditorPresenter.h"
#include "UI/VideoEditor/VideoEditorWindow.h"
#include "Utilities/L10n.h"
#include "support/DesktopPanel.h"
#include "support/MovieProbe.h"
#include "support/OverlayX11Session.h"
#include "support/RecordingAlerts.h"

#include <QColor>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using OverlayX11Session::waitUntil;
using OverlayX11Session::xdotool;

namespace {

MediaModule& editorTestMedia()
{
    static MediaModule media;
    return media;
}

// 5 s of 640 x 360 at 30 frames per second, one colour a second, with a tone: as a recording is written.
RecordingResult makeRecording(const QString& path, QSize size = QSize(640, 360))
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::yellow};
    MovieEncoderSettings settings;
    settings.path = path;
    settings.width = size.width();
    settings.height = size.height();
    settings.includesAudio = true;
    auto encoder = editorTestMedia().createMovieEncoder(settings);
    QImage frame(size, QImage::Format_RGB32);
    for (int i = 0; i < 150; ++i) {
        frame.fill(colours[i / 30]);
        const qint64 time = i * 1000000000LL / 30;
        encoder->writeVideoFrame(frame, time);
        AudioSampleBuffer sound;
        sound.presentationTimeNanoseconds = time;
        for (int s = 0; s < 1470; ++s)
            sound.samples.push_back(float(0.4 * std::sin(2 * M_PI * 440 * (i * 1470 + s) / 44100.0)));
        encoder->writeAudio(sound, time);
    }
    encoder->finish();
    RecordingResult result;
    result.filePath = path;
    result.posterFrame = editorTestMedia().firstVideoFrame(path);
    result.duration = 5.0;
    result.hadMicrophoneTrack = true;
    return result;
}

QPoint globalPoint(const QWidget* widget, QPoint local)
{
    return widget->mapToGlobal(local);
}

bool click(const QWidget* widget)
{
    const QPoint centre = globalPoint(widget, widget->rect().center());
    return xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}) && xdotool({"click", "1"});
}

// "Range: 00:01.0 - 00:03.0" as seconds.
std::pair<double, double> rangeOf(const QString& text)
{
    static const QRegularExpression times(QStringLiteral("(\\d+):(\\d+)\\.(\\d)"));
    std::vector<double> found;
    for (auto match = times.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        found.push_back(m.captured(1).toInt() * 60 + m.captured(2).toInt() + m.captured(3).toInt() / 10.0);
    }
    return found.size() == 2 ? std::pair {found[0], found[1]} : std::pair {-1.0, -1.0};
}

class VideoEditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MovieProbe::isInstalled())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to read movies back";
        ASSERT_TRUE(m_folder.isValid());
        m_recording = makeRecording(m_folder.filePath(QStringLiteral("Recording 2026-01-31 at 10.15.30.mov")));
    }

    void TearDown() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }

    void open(VideoEditorPresenter& presenter)
    {
        m_store.present(VideoEditSource::fromRecording(m_recording),
                        [this](const RecordingResult& edited) { m_edited.push_back(edited); });
        presenter.showWindow();
    }

    template <typename T>
    T* find(VideoEditorPresenter& presenter, const char* name)
    {
        return presenter.window()->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir m_folder;
    RecordingResult m_recording;
    VideoEditorSessionStore m_store;
    RecordingAlerts m_alerts;
    std::vector<RecordingResult> m_edited;
};

}  // namespace

TEST_F(VideoEditorWindowTest, TrimHandlesThenConvertWritesTheEditedMovie)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    VideoEditorPresenter presenter(m_store, editorTestMedia(), m_alerts);
    open(presenter);
    ASSERT_TRUE(waitUntil([&] { return presenter.window()->isVisible(); }));
    // The trimming handles open by themselves once the movie plays.
    QWidget* timeline = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        timeline = find<QWidget>(presenter, "videoTrimTimeline");
        return timeline && timeline->isVisible();
    }, 15000));
    OverlayX11Session::pause(500);
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-en-trimming"));

    // Drag the start handle to about 1 s and the end handle to about 4 s, then nudge the end back a second.
    const int track = timeline->width() - 24;
    const int y = timeline->height() / 2;
    ASSERT_TRUE(OverlayX11Session::dragSlowly(globalPoint(timeline, {6, y}), globalPoint(timeline, {12 + track / 5, y})));
    ASSERT_TRUE(OverlayX11Session::dragSlowly(globalPoint(timeline, {timeline->width() - 6, y}),
                                              globalPoint(timeline, {12 + track * 4 / 5, y})));
    ASSERT_TRUE(xdotool({"key", "shift+Left"}));
    // The click follows the key in the window's own queue of input.
    ASSERT_TRUE(click(find<QPushButton>(presenter, "videoTrimOK")));
    auto* range = find<QLabel>(presenter, "videoRangeText");
    ASSERT_TRUE(waitUntil([&] { return rangeOf(range->text()).first > 0.5; }));
    const auto [start, end] = rangeOf(range->text());
    EXPECT_NEAR(start, 1.0, 0.3) << range->text().toStdString();
    EXPECT_NEAR(end, 3.0, 0.3) << range->text().toStdString();

    // Play runs the kept part and comes back to rest at its start.
    auto* play = find<QPushButton>(presenter, "videoPlayButton");
    auto* time = find<QLabel>(presenter, "videoPlaybackTime");
    ASSERT_TRUE(click(play));
    ASSERT_TRUE(waitUntil([&] { return rangeOf(time->text()).first > start + 0.5; }, 5000)) << time->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return play->text() == QStringLiteral("Play"); }, 8000));
    EXPECT_TRUE(waitUntil([&] { return std::abs(rangeOf(time->text()).first - start) < 0.15; }, 3000))
        << time->text().toStdString();

    // Return converts.
    auto* convert = find<QPushButton>(presenter, "videoConvertButton");
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return !convert->isEnabled(); }, 5000));
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-en-converting"));
    ASSERT_TRUE(waitUntil([&] { return !m_edited.empty(); }, 120000));

    const QString expected = m_folder.filePath(QStringLiteral("Recording 2026-01-31 at 10.15.30 Edited.mov"));
    EXPECT_EQ(m_edited[0].filePath, expected);
    EXPECT_NEAR(m_edited[0].duration, end - start, 0.2);
    EXPECT_TRUE(m_edited[0].hadMicrophoneTrack);
    const QJsonObject video = MovieProbe::stream(MovieProbe::describe(expected), "video");
    EXPECT_EQ(video.value("width").toInt(), 640);
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    // The picture at the start of the edit is the recording's second second (green).
    const QImage first = MovieProbe::frameAt(expected, 0.1);
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.pixelColor(320, 180).green(), 150);
    EXPECT_LT(first.pixelColor(320, 180).red(), 100);
    // The window closed, the session ended, nothing hidden is left beside the recording.
    EXPECT_TRUE(waitUntil([&] { return !presenter.window()->isVisible(); }));
    EXPECT_FALSE(m_store.currentSession().has_value());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(m_alerts.warnings.isEmpty());
}

TEST_F(VideoEditorWindowTest, InChineseAndClosedWithoutConverting)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("zh-CN")});
    VideoEditorPresenter presenter(m_store, editorTestMedia(), m_alerts);
    open(presenter);
    ASSERT_TRUE(waitUntil([&] {
        auto* timeline = find<QWidget>(presenter, "videoTrimTimeline");
        return timeline && timeline->isVisible();
    }, 15000));
    OverlayX11Session::pause(500);
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-zh"));
    auto* convert = find<QPushButton>(presenter, "videoConvertButton");
    EXPECT_NE(convert->text(), QStringLiteral("Convert"));
    EXPECT_FALSE(convert->text().isEmpty());
    // Cancel leaves the handles; closing the window ends the edit without a movie.
    ASSERT_TRUE(click(find<QPushButton>(presenter, "videoTrimCancel")));
    presenter.window()->close();
    EXPECT_TRUE(waitUntil([&] { return !presenter.window()->isVisible(); }));
    EXPECT_FALSE(m_store.currentSession().has_value());
    OverlayX11Session::pause(300);  // a while in which an export, were one started, would be written
    EXPECT_TRUE(m_edited.empty());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A recording taller than wide asks for more height than a 1080-line screen has: the whole window, its title bar
// included, stays in the screen's work area, and the trimming handles show.
TEST_F(VideoEditorWindowTest, ATallRecordingsWindowFitsTheScreen)
{
    m_recording = makeRecording(m_folder.filePath(QStringLiteral("Recording 2026-01-31 at 10.20.00.mov")),
                                QSize(640, 1200));
    VideoEditorPresenter presenter(m_store, editorTestMedia(), m_alerts);
    open(presenter);
    QWidget* window = presenter.window();
    // Framed by the window manager, and inside the work area the window manager announces (a panel started with
    // the session may reserve its strip only after the window opened).
    QRect workArea;
    const bool inside = waitUntil([&] {
        workArea = DesktopPanel::workArea();
        return window->isVisible() && window->frameGeometry() != window->geometry()
            && window->screen()->availableGeometry() == workArea && workArea.contains(window->frameGeometry());
    });
    EXPECT_TRUE(inside) << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in "
                        << workArea.width() << "x" << workArea.height();
    ASSERT_TRUE(waitUntil([&] {
        auto* timeline = find<QWidget>(presenter, "videoTrimTimeline");
        return timeline && timeline->isVisible();
    }, 15000));
    auto* timeline = find<QWidget>(presenter, "videoTrimTimeline");
    const QRect handles(timeline->mapTo(window, QPoint(0, 0)), timeline->size());
    EXPECT_TRUE(window->rect().contains(handles)) << "the handles are inside the window";
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-tall"));
}
