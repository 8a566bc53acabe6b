#include "Capture/Recording/DisplayScreenRecordingSource.h"
#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/RecordingCaptureCoordinator.h"
#include "Capture/CaptureError.h"
#include "Capture/Screens.h"
#include "Capture/StreamOutput.h"
#include "Capture/StreamStartup.h"
#include "Capture/StreamConfiguration.h"
#include "Platform/MediaModule.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/ScreenCastPortalSession.h"
#include "Platform/Wayland/WaylandPlatformBackend.h"
#include "Platform/Wayland/PipeWireFrameConsumer.h"
#include "Platform/Wayland/PipeWireScreenGrabber.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "Platform/CursorReader.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/ScreenSource.h"
#include "Utilities/SerialQueue.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/FakeScreenSource.h"
#include "support/MovieProbe.h"
#include "support/PipeWireColourSource.h"
#include "support/ScreenSharingGrant.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

#include <spa/param/video/raw.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <mutex>
#include <optional>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool near(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40
           && std::abs(seen.blue() - wanted.blue()) < 40;
}

// What passes between us and the ScreenCast portal on the session bus, as dbus-monitor prints it.
class PortalTraffic
{
public:
    ~PortalTraffic()
    {
        m_monitor.terminate();
        m_monitor.waitForFinished();
    }

    // Started once the bus has made it a monitor (and taken its name, which it prints).
    bool start()
    {
        m_monitor.start("dbus-monitor", {"--session", "interface='org.freedesktop.portal.ScreenCast'"});
        const auto monitoring = [](const QString& text) { return text.contains("member=NameLost"); };
        return m_monitor.waitForStarted() && monitoring(waitFor(monitoring));
    }
    // Waits (bounded) until the traffic printed so far holds what `seen` looks for; gives that traffic.
    QString waitFor(const std::function<bool(const QString&)>& seen)
    {
        (void)QTest::qWaitFor([&] {
            m_printed += m_monitor.readAllStandardOutput();
            return seen(QString::fromUtf8(m_printed));
        }, 10000);
        return QString::fromUtf8(m_printed);
    }

private:
    QProcess m_monitor;
    QByteArray m_printed;
};

// A window of one colour over the whole output (sway shows a fullscreen window above everything else).
class ColourWindow : public QRasterWindow
{
public:
    explicit ColourWindow(QColor colour)
        : m_colour(colour)
    {
        showFullScreen();
    }

    bool waitUntilShown() { return QTest::qWaitForWindowExposed(this, 10000) && settle(); }

    // The compositor has taken the new colour's frame when this returns true.
    bool setColour(QColor colour)
    {
        m_colour = colour;
        update();
        return settle();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        ++m_paints;
    }

    bool event(QEvent* event) override
    {
        // Qt delivers an update request when the compositor's frame callback for the last buffer comes.
        if (event->type() == QEvent::UpdateRequest)
            ++m_frameCallbacks;
        return QRasterWindow::event(event);
    }

private:
    // A paint, and the compositor's word that it has put that frame on the output.
    bool settle()
    {
        const int before = m_paints;
        const bool painted = QTest::qWaitFor([&] { return m_paints > before; }, 10000);
        const int callbacks = m_frameCallbacks;
        requestUpdate();
        const bool presented = QTest::qWaitFor([&] { return m_frameCallbacks > callbacks; }, 10000);
        return (painted || m_paints > 0) && presented;
    }

    QColor m_colour;
    int m_paints = 0;
    int m_frameCallbacks = 0;
};

// The output's size as sway reports it (VX_WAYLAND_SCREEN, 1920 x 1080 by default).
QSize outputSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() * screen->devicePixelRatio() : QSize();
}

// The middle pixel of the output as sway composes it, read back through its screencopy (grim); nothing where that
// cannot be read.
std::optional<QColor> swayOutputMiddle()
{
    if (qEnvironmentVariableIsEmpty("SWAYSOCK") || QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QPoint middle = screen->geometry().center();
    QProcess grim;
    grim.start(QStringLiteral("grim"), {"-g", QStringLiteral("%1,%2 1x1").arg(middle.x()).arg(middle.y()), "-t", "ppm", "-"});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
        return std::nullopt;
    const QImage picture = QImage::fromData(grim.readAllStandardOutput(), "PPM");
    return picture.isNull() ? std::nullopt : std::optional(picture.pixelColor(0, 0));
}

// Whether the middle of the output shows `colour`, waited for. Read from a stream of the test's own where the
// session holds a remembered grant (mutter, whose frames can lag well behind a window's paint on a busy machine),
// through sway's screencopy under sway; elsewhere the compositor's frame callback for the paint stands for it.
bool screenShows(const QColor& colour)
{
    if (ScreenSharingGrant::token().isEmpty()) {
        if (!swayOutputMiddle())
            return true;
        return QTest::qWaitFor([&] {
            const std::optional<QColor> seen = swayOutputMiddle();
            return seen && near(*seen, colour);
        }, 20000);
    }
    // Open for the rest of the process: it ends with the process, after the application it belongs to.
    static WaylandStreamGrabber* const stream = [] {
        const std::unique_ptr<UserDefaults> settings
            = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token()}});
        return new WaylandStreamGrabber(*settings, WaylandStreamGrabber::Options {});
    }();
    return QTest::qWaitFor([&] {
        const QRect screen = stream->screenRect();
        return near(stream->grab(QRect(screen.center(), QSize(1, 1))).pixelColor(0, 0), colour);
    }, 20000);
}

// This session's backend, except that its streams come from a PipeWire node of the test's own instead of the
// ScreenCast portal: what the recording engine and the grabber make of a compositor's stream, without the portal.
class NodeStreamPlatform : public PlatformBackend
{
public:
    NodeStreamPlatform(PlatformBackend& session, std::uint32_t node, QRect placement)
        : m_session(session)
        , m_node(node)
        , m_placement(placement)
    {
    }

    QString name() const override { return m_session.name(); }
    std::unique_ptr<ScreenSource> createScreenSource() override { return m_session.createScreenSource(); }
    ScreenGrabber& stillImageGrabber() override { return m_session.stillImageGrabber(); }
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override
    {
        return std::make_unique<PipeWireScreenGrabber>(
            std::make_unique<PipeWireFrameConsumer>(PipeWireColourSource::connectToDaemon(), m_node), m_placement,
            std::chrono::milliseconds(15000));  // the test's own node: a busy machine may take a while to send
    }
    std::unique_ptr<ScreenGrabber> openStreamGrabberDrawingPointer() override { return openStreamGrabber(); }
    std::unique_ptr<CursorReader> openCursorReader() override { return m_session.openCursorReader(); }
    WindowList& windowList() override { return m_session.windowList(); }
    SyntheticPointer& syntheticPointer() override { return m_session.syntheticPointer(); }
    TextRecognitionEngines& textRecognition() override { return m_session.textRecognition(); }
    bool screenCaptureGranted() override { return m_session.screenCaptureGranted(); }
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds timeout,
                                                  std::function<void()> onUnresponsive) override
    {
        return m_session.watchDisplay(timeout, std::move(onUnresponsive));
    }

private:
    PlatformBackend& m_session;
    std::uint32_t m_node;
    QRect m_placement;
};

// The frames a stream hands on: how many, and the colour in the middle of the latest.
class KeptFrames : public StreamOutput
{
public:
    void streamDidOutputFrame(DisplayStream&, const StreamFrame& frame) override
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_latest = frame.image.pixelColor(frame.image.width() / 2, frame.image.height() / 2);
    }
    void streamDidStopWithError(DisplayStream&, const QString& error) override
    {
        std::lock_guard lock(m_mutex);
        m_error = error;
    }

    int count() const
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    QColor latest() const
    {
        std::lock_guard lock(m_mutex);
        return m_latest;
    }

private:
    mutable std::mutex m_mutex;
    int m_count = 0;
    QColor m_latest;
    QString m_error;
};

// How soon a change on screen reaches the recorded stream.
enum class StreamDelay {
    // A frame begun after the change: the change shows within a frame.
    aFrame,
    // A compositor's screen cast, which a busy machine may send a second or more after the screen itself showed it.
    compositors,
};

// Records `area` of a screen of `screenSize` from `platform` for two seconds, red for the first and blue for the
// second (`paint` shows a colour), and checks the movie shows them in turn.
void recordRedThenBlue(PlatformBackend& platform, QSize screenSize, const QRectF& area, const std::function<bool(QColor)>& paint,
                       StreamDelay delay = StreamDelay::aFrame)
{
    auto source = std::make_unique<FakeScreenSource>();
    source->addScreen(1, QRectF(0, 0, screenSize.width(), screenSize.height()));
    const Screens screens {std::move(source)};
    const Screen screen = screens.all().front();
    const QRectF& selection = area;
    const StreamConfiguration stream
        = DisplayScreenRecordingSource::configuration(screen.frame, screen.backingScaleFactor, selection, 30, true);
    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording.mov");
    static MediaModule media;
    auto writer = std::make_shared<MovieRecordingFileWriter>(media, movie, QSize(stream.width, stream.height), 30, false);
    auto coordinator = RecordingCaptureCoordinator::create(
        std::make_shared<DisplayScreenRecordingSource>(platform, screens, screen, selection, 30, true), nullptr,
        writer, testPools().userInitiated(), [](const QString& path) { return media.firstVideoFrame(path); });

    ASSERT_TRUE(paint(Qt::red));
    const double beforeStart = steadySeconds();
    waitForTask(coordinator->start());
    const double started = steadySeconds();
    QTest::qWait(1000);  // a second of red in the recording
    ASSERT_TRUE(paint(Qt::blue));
    const double blue = steadySeconds();
    // A second of blue at least, however late the screen showed it; more where the stream may show it late.
    const double blueSpan = delay == StreamDelay::aFrame ? 1 : 3;
    QTest::qWait(std::max(0, int((std::max(started + 2, blue + blueSpan) - steadySeconds()) * 1000)));
    const double stopped = steadySeconds();
    const std::optional<RecordingResult> result = waitForTask(coordinator->finish(false));
    ASSERT_TRUE(result);
    // The movie begins with the first frame, taken while the start was under way (a portal and a stream to set up).
    EXPECT_GE(result->duration, stopped - started - 0.5);
    EXPECT_LE(result->duration, stopped - beforeStart + 0.5);
    const double firstFrame = stopped - result->duration;

    const QJsonObject video = MovieProbe::stream(MovieProbe::describe(movie), "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), int(area.width()));
    EXPECT_EQ(video.value("height").toInt(), int(area.height()));
    // A loaded machine keeps fewer frames; the movie has the frames the recording says it wrote, but for a few
    // the encoder still held at the stop, and the stream kept flowing.
    const qint64 decoded = MovieProbe::decodedVideoFrames(movie);
    const qint64 written = result->expectedVideoFrames - result->droppedVideoFrames;
    EXPECT_LE(decoded, written + 1);
    EXPECT_GE(decoded, written - 6);
    EXPECT_GE(decoded, 10);

    // A change at time c shows c - firstFrame (within a frame) into the movie; each colour is looked at in the
    // middle of the span where nothing else can show. A late screen cast shows blue by the movie's end.
    const double frame = 1.0 / 30 + 0.1;
    const double blueAt = delay == StreamDelay::aFrame ? ((blue - firstFrame + frame) + result->duration) / 2
                                                       : result->duration - frame;
    const std::vector<std::pair<double, QColor>> expected {
        {(blue - firstFrame - frame) / 2, Qt::red},
        {blueAt, Qt::blue},
    };
    const int w = int(area.width());
    const int h = int(area.height());
    for (const auto& [seconds, colour] : expected) {
        const QImage picture = MovieProbe::frameAt(movie, seconds);
        ASSERT_FALSE(picture.isNull()) << seconds;
        for (const QPoint at : {QPoint(w / 2, h / 2), QPoint(4, 4), QPoint(w - 5, h - 5)}) {
            EXPECT_TRUE(near(picture.pixelColor(at), colour))
                << "at " << seconds << " s, " << at.x() << "," << at.y() << ": "
                << picture.pixelColor(at).name().toStdString() << " instead of " << colour.name().toStdString();
        }
    }
}

class ScreenRecordingWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer away from the middle, where the colours are read (sway; mutter keeps it out of its streams).
        if (!qEnvironmentVariableIsEmpty("SWAYSOCK"))
            QProcess::execute("swaymsg", {"seat", "-", "cursor", "set", "5", "5"});
        ScreenSharingGrant::storeForTheApplication();
    }
};

}  // namespace

using ScreenSharingGrant::refusal;

TEST_F(ScreenRecordingWaylandTest, TwoSecondsOfTheSharedScreenDecodeToTheColoursShown)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movie back (Debian package ffmpeg)";
    if (const auto refused = refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refused->toStdString();
    ColourWindow window(Qt::red);
    ASSERT_TRUE(window.waitUntilShown());
    recordRedThenBlue(testPlatform(), outputSize(), QRectF(400, 300, 640, 360),
                      [&](QColor colour) { return window.setColour(colour) && screenShows(colour); },
                      StreamDelay::compositors);
    // Consent is kept for the next capture: the grant the portal restored, under the same token.
    const QString kept = UserDefaults::atFile(UserDefaults::standardFilePath())->stringForKey(WaylandStreamGrabber::restoreTokenKey);
    EXPECT_FALSE(kept.isEmpty());
    if (!ScreenSharingGrant::token().isEmpty()) {
        EXPECT_EQ(kept, ScreenSharingGrant::token());
    }
}

TEST_F(ScreenRecordingWaylandTest, TwoSecondsOfAScreenStreamDecodeToItsColours)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movie back (Debian package ffmpeg)";
    // A 960 x 540 screen inside a padded, larger buffer, as some compositors send theirs.
    PipeWireColourSource node(SPA_VIDEO_FORMAT_BGRx, QSize(1000, 560), 4 * 1000 + 64, QRect(24, 12, 960, 540), Qt::red);
    const std::uint32_t id = node.waitForNode(std::chrono::seconds(15));
    ASSERT_NE(id, 0u);
    NodeStreamPlatform platform(testPlatform(), id, QRect(0, 0, 960, 540));
    QColor shown = Qt::red;
    recordRedThenBlue(platform, QSize(960, 540), QRectF(100, 100, 640, 360), [&](QColor colour) {
        // The node sends frames only while a stream reads it: the colour it was made with needs no wait.
        if (colour == std::exchange(shown, colour))
            return true;
        // Sent once a frame begun after the change has gone out.
        const int before = node.framesSent();
        node.setColour(colour);
        return QTest::qWaitFor([&] { return node.framesSent() >= before + 2; }, 10000);
    });
}

TEST_F(ScreenRecordingWaylandTest, EveryStreamFormatReadsAsTheOpaqueColourInsideItsCrop)
{
    struct Case {
        std::uint32_t format;
        const char* name;
    };
    const Case cases[] = {
        {SPA_VIDEO_FORMAT_BGRx, "BGRx"}, {SPA_VIDEO_FORMAT_BGRA, "BGRA"},
        {SPA_VIDEO_FORMAT_RGBx, "RGBx"}, {SPA_VIDEO_FORMAT_RGBA, "RGBA"},
    };
    const QColor colour(200, 40, 90);
    for (const Case& c : cases) {
        PipeWireColourSource node(c.format, QSize(64, 48), 4 * 64 + 32, QRect(5, 3, 50, 40), colour);
        const std::uint32_t id = node.waitForNode(std::chrono::seconds(15));
        ASSERT_NE(id, 0u) << c.name;
        PipeWireScreenGrabber grabber(std::make_unique<PipeWireFrameConsumer>(PipeWireColourSource::connectToDaemon(), id),
                                      QRect(), std::chrono::milliseconds(15000));
        // The crop is the screen: its size, and nothing of the decoy colour around it.
        EXPECT_EQ(grabber.screenRect(), QRect(0, 0, 50, 40)) << c.name;
        const QImage image = grabber.grab(QRect(0, 0, 50, 40));
        ASSERT_EQ(image.format(), QImage::Format_RGB32) << c.name;
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                wrong += image.pixel(x, y) != qRgba(200, 40, 90, 255);
        }
        EXPECT_EQ(wrong, 0) << c.name << ": " << QColor::fromRgba(image.pixel(0, 0)).name(QColor::HexArgb).toStdString();
        try {
            grabber.grab(QRect(10, 10, 50, 40));
            ADD_FAILURE() << "a rect beyond the stream was grabbed";
        } catch (const PlatformCaptureError& error) {
            EXPECT_EQ(error.kind(), PlatformCaptureError::Kind::readFailed);
        }
    }
}

TEST_F(ScreenRecordingWaylandTest, ARestoredGrantStartsEachCaptureWithoutAskingAndKeepsItsToken)
{
    if (ScreenSharingGrant::token().isEmpty())
        GTEST_SKIP() << "this session holds no remembered screen-sharing grant";
    if (const auto refused = refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refused->toStdString();
    PortalTraffic monitor;
    ASSERT_TRUE(monitor.start());

    const QString grant = ScreenSharingGrant::token();
    const std::unique_ptr<UserDefaults> settings = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, grant}});
    // A desktop that asked the person (its chooser) would leave the start unanswered: bounded well below the
    // two minutes a person gets, so that such a fault fails rather than waits.
    WaylandStreamGrabber::Options options;
    options.portalTimeouts.start = std::chrono::seconds(30);
    for (int capture = 1; capture <= 2; ++capture) {
        WaylandStreamGrabber grabber(*settings, options);
        EXPECT_FALSE(grabber.grab(QRect(0, 0, 8, 8)).isNull()) << "capture " << capture;
        // The portal hands the same token back when it restores a grant; a new one comes only with a new grant.
        EXPECT_EQ(settings->stringForKey(WaylandStreamGrabber::restoreTokenKey), grant) << "capture " << capture;
    }
    const QString traffic = monitor.waitFor([&](const QString& text) {
        qsizetype at = -1;
        int selections = 0;
        while ((at = text.indexOf(QLatin1String("member=SelectSources"), at + 1)) >= 0)
            ++selections;
        return selections >= 2 && text.indexOf(QLatin1String("method call"), text.lastIndexOf(QLatin1String("member=SelectSources"))) > 0;
    });

    // Both selections carried the grant's token.
    qsizetype select = -1;
    int selections = 0;
    while ((select = traffic.indexOf(QLatin1String("member=SelectSources"), select + 1)) >= 0) {
        ++selections;
        const qsizetype next = traffic.indexOf(QLatin1String("method call"), select);
        EXPECT_TRUE(traffic.mid(select, next - select).contains(grant)) << "selection " << selections;
    }
    EXPECT_EQ(selections, 2) << traffic.toStdString();
}

TEST_F(ScreenRecordingWaylandTest, ARefusedStartIsNamedAndDropsTheTokenItUsed)
{
    if (!refusal())
        GTEST_SKIP() << "this desktop shares its screen here";
    PortalTraffic monitor;
    ASSERT_TRUE(monitor.start());

    // Not a token this portal ever gave out (its own are UUIDs).
    const QString stored = QStringLiteral("vx-token-from-another-desktop");
    const std::unique_ptr<UserDefaults> settings = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, stored}});
    WaylandStreamGrabber::Options options;
    options.drawsPointer = true;
    try {
        WaylandStreamGrabber grabber(*settings, options);
        ADD_FAILURE() << "the desktop started sharing after all";
    } catch (const PlatformCaptureError& error) {
        EXPECT_TRUE(error.reason().startsWith(QLatin1String("the desktop refused to share the screen.")))
            << error.reason().toStdString();
    }
    // A token passed to a start is used up, whatever came of it.
    EXPECT_FALSE(settings->object(WaylandStreamGrabber::restoreTokenKey).isValid());

    const QString traffic = monitor.waitFor([](const QString& text) {
        return text.count(QLatin1String("member=SelectSources")) == 2 && text.contains(QLatin1String("member=Start"));
    });
    const qsizetype select = traffic.indexOf(QLatin1String("member=SelectSources"));
    ASSERT_GE(select, 0) << traffic.toStdString();
    const QString selection = traffic.mid(select, traffic.indexOf(QLatin1String("method call"), select) - select);
    // What was asked: a monitor, kept until revoked, with the pointer drawn in and the stored token; the portal
    // would not take that token (not one of its own), so the start went on without it.
    for (const char* option : {"persist_mode", "cursor_mode", "restore_token", "types"})
        EXPECT_TRUE(selection.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(selection.contains(stored));
    EXPECT_EQ(traffic.count(QLatin1String("member=SelectSources")), 2);
    EXPECT_TRUE(traffic.contains(QLatin1String("member=Start")));
}

TEST_F(ScreenRecordingWaylandTest, WindowSharingIsRefusedPlainlyWhereThePortalOffersNoWindows)
{
    const ScreenCastPortalSession::Offer offer = ScreenCastPortalSession::offer();
    ASSERT_NE(offer.version, 0u);
    if (offer.sourceTypes & ScreenCastPortalSession::window)
        GTEST_SKIP() << "this desktop shares single windows (a person picks one in its dialog)";
    auto* wayland = dynamic_cast<WaylandPlatformBackend*>(&testPlatform());
    ASSERT_NE(wayland, nullptr);
    try {
        wayland->openWindowStreamGrabber();
        FAIL() << "expected a refusal";
    } catch (const PlatformCaptureError& error) {
        EXPECT_EQ(error.kind(), PlatformCaptureError::Kind::noSource);
        EXPECT_EQ(error.reason(), "this desktop's screen sharing portal cannot share a single window");
    }
}

TEST_F(ScreenRecordingWaylandTest, AStreamHandsOnEachPictureAsItArrivesAndKeepsItsRateWhileTheScreenIsStill)
{
    // A compositor sends a picture only when the screen changed.
    PipeWireColourSource node(SPA_VIDEO_FORMAT_BGRx, QSize(320, 240), 4 * 320, QRect(0, 0, 320, 240), Qt::red,
                              PipeWireColourSource::Pace::onRequest);
    const std::uint32_t id = node.waitForNode(std::chrono::seconds(15));
    ASSERT_NE(id, 0u);
    NodeStreamPlatform platform(testPlatform(), id, QRect(0, 0, 320, 240));
    auto source = std::make_unique<FakeScreenSource>();
    source->addScreen(1, QRectF(0, 0, 320, 240));
    const Screens screens {std::move(source)};
    KeptFrames output;
    const std::unique_ptr<DisplayStream> stream = waitForTask(StreamStartup::startedDisplayStream(
        platform, screens, screens.all().front(), &output, std::make_shared<SerialQueue>("frames"),
        CaptureError::noDisplay(), [](const ContentFilter&) {
            return StreamConfiguration::recordingArea(QRectF(0, 0, 320, 240), 1, 60, false);
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.count() > 0; }, 10000));
    EXPECT_TRUE(near(output.latest(), Qt::red));
    node.holdStill();

    // Nothing new on the screen: the last picture goes on at the stream's rate (a movie keeps its frames), not
    // waiting for a picture that does not come.
    const int before = output.count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return output.count() >= before + 10; }, 10000)) << output.count() - before;
    EXPECT_TRUE(near(output.latest(), Qt::red));

    // Each new picture is handed on when it comes.
    for (const QColor colour : {QColor(Qt::blue), QColor(Qt::green), QColor(Qt::yellow)}) {
        node.setColour(colour);
        node.sendFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return near(output.latest(), colour); }, 10000)) << colour.name().toStdString();
    }
    stream->stopCapture();
}
