// A person who records the screen: from the tray, a link or the shortcut, drags out an area, records for a while,
// stops, and finds the movie on the Desktop (made when missing) with a thumbnail in the bottom right corner whose
// five buttons play, edit (the video editor), reveal, save and close it; the microphone's sound lasts to the
// stop; Discard keeps nothing; quitting while recording keeps a playable movie.
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "UI/Recording/VideoThumbnailView.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/FullFileSystem.h"
#include "support/MovieProbe.h"
#include "support/OverlayX11Session.h"
#include "support/PrivateSoundServer.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace ScreenRecordingX11 {

using Action = StatusMenuLayout::Action;

// The area a person drags out, in root pixels (Xvfb's one 1920 x 1080 monitor at scale 1).
const QRect area(401, 301, 640, 361);

std::optional<X11Window> firstWindow(const AppProcess& app, const std::function<bool(const X11Window&)>& accept)
{
    const QList<X11Window> found = app.windows(accept);
    return found.isEmpty() ? std::nullopt : std::optional<X11Window>(found.first());
}

std::optional<X11Window> windowTitled(const AppProcess& app, const QString& title)
{
    return firstWindow(app, [&](const X11Window& w) { return w.title == title; });
}

// The control panel: 333 x 68, or a point wider where it is centred on a half point.
std::optional<X11Window> controlPanel(const AppProcess& app)
{
    return firstWindow(app, [](const X11Window& w) {
        return w.overrideRedirect && w.geometry.height() == 68 && (w.geometry.width() == 333 || w.geometry.width() == 334);
    });
}

// The recording thumbnail, once it has reached the bottom right corner.
std::optional<X11Window> recordingThumbnail(const AppProcess& app)
{
    return firstWindow(app, [](const X11Window& w) {
        return w.geometry.size() == QSize(220, 165) && w.geometry.right() > 1600;
    });
}

// Once every recording thumbnail has slid in from the right to its slot, 16 points from the screen's right edge.
bool recordingThumbnailsInPlace(const AppProcess& app)
{
    return Desktop::waitUntil([&] {
        const QList<X11Window> shown = app.windows([](const X11Window& w) {
            return w.geometry.size() == QSize(220, 165) && w.geometry.right() > 1600;
        });
        return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](const X11Window& w) {
            return w.geometry.right() == 1920 - 16 - 1;
        });
    });
}

QStringList movies(const AppProcess& app)
{
    return QDir(app.desktopDir()).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
}

struct MovieFacts
{
    int width = 0;
    int height = 0;
    double duration = 0;
    QStringList codecs;
};

// What ffprobe reads in the movie.
std::optional<MovieFacts> probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,width,height:format=duration",
                                              "-of", "json", path});
    if (!Desktop::waitUntil([&] { return ffprobe.state() == QProcess::NotRunning; }, 20000) || ffprobe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    MovieFacts facts;
    facts.duration = root.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue& stream : root.value("streams").toArray()) {
        const QJsonObject s = stream.toObject();
        facts.codecs << s.value("codec_name").toString();
        if (s.contains("width")) {
            facts.width = s.value("width").toInt();
            facts.height = s.value("height").toInt();
        }
    }
    return facts;
}

// One picture of the movie as ffmpeg decodes it: the first, or with `input` ("-sseof", "-0.3") one near its end.
QImage picture(const QString& movie, const QString& png, const QStringList& input = {})
{
    QProcess ffmpeg;
    const QStringList output {"-i", movie, "-frames:v", "1", "-y", png};
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList {"-nostdin", "-v", "error"} + input + output);
    if (!Desktop::waitUntil([&] { return ffmpeg.state() == QProcess::NotRunning; }, 20000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

QImage firstPicture(const QString& movie, const QString& png)
{
    return picture(movie, png);
}

// How far apart two lines of pixels are on average, in grey levels.
double greyDistance(const QList<QRgb>& a, const QList<QRgb>& b)
{
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(qGray(a[i]) - qGray(b[i]));
    return a.isEmpty() ? 0 : sum / double(a.size());
}

QList<QRgb> column(const QImage& image, int x, int height)
{
    QList<QRgb> pixels;
    for (int y = 0; y < height; ++y)
        pixels << image.pixel(x, y);
    return pixels;
}

QList<QRgb> row(const QImage& image, int y, int width)
{
    QList<QRgb> pixels;
    for (int x = 0; x < width; ++x)
        pixels << image.pixel(x, y);
    return pixels;
}

// The desktop's default player and file manager for this home: a script that notes each file it is asked to open.
void installNotingOpener(AppProcess& app)
{
    const QDir home(app.homePath());
    const QString script = home.filePath("opener.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(home.filePath("opened.txt")).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.mkpath("data/applications");
    QFile entry(home.filePath("data/applications/vx-noting-opener.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Noting Opener\nExec=%1 %f\n"
                               "MimeType=video/quicktime;inode/directory;\n").arg(script).toUtf8());
    entry.close();
    QFile list(home.filePath("config/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\nvideo/quicktime=vx-noting-opener.desktop\ninode/directory=vx-noting-opener.desktop\n");
}

QStringList opened(const AppProcess& app)
{
    QFile file(QDir(app.homePath()).filePath("opened.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The centre of one of the panel's buttons as the panel lays them out at the window's size.
QPoint panelButton(const X11Window& panel, bool stop)
{
    RecordingControlPanelView probe(QStringLiteral("00:00"), false);
    probe.resize(panel.geometry.size());
    const OverlayToolbarButton* button = stop ? probe.stopButton() : probe.discardButton();
    return panel.geometry.topLeft() + QRect(button->mapTo(&probe, QPoint(0, 0)), button->size()).center();
}

// The centre of the screen's pixels in the record button's red, if any.
std::optional<QPoint> recordButton()
{
    const QImage screen = Desktop::screenshot();
    QRect found;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qAbs(qRed(pixel) - 255) < 12 && qAbs(qGreen(pixel) - 59) < 12 && qAbs(qBlue(pixel) - 48) < 12)
                found |= QRect(x, y, 1, 1);
        }
    }
    if (found.width() < 8 || found.height() < 8)
        return std::nullopt;
    return found.center();
}

// Drags out the area on the overlay and starts recording with Return; the control panel once it shows.
std::optional<X11Window> selectAndRecord(AppProcess& app, const QString& shot = {}, const QRect& dragged = area)
{
    if (!Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }) || !Desktop::waitUntilInputTaken())
        return std::nullopt;
    // The key below comes after the drag's release in the overlay's own queue of input.
    Desktop::drag(dragged.topLeft(), dragged.bottomRight() + QPoint(1, 1));
    if (!shot.isEmpty())
        OverlayX11Session::saveScreenshot(shot);
    Desktop::key(QStringLiteral("Return"));
    std::optional<X11Window> panel;
    Desktop::waitUntil([&] { return (panel = controlPanel(app)).has_value(); });
    return panel;
}

// Records for `milliseconds` and presses Stop; the thumbnail once it has slid in.
std::optional<X11Window> stopAfter(AppProcess& app, const X11Window& panel, int milliseconds)
{
    Desktop::pause(milliseconds);  // the recording's length
    Desktop::click(panelButton(panel, true));
    Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000);
    recordingThumbnailsInPlace(app);
    return recordingThumbnail(app);
}

// Hovers the thumbnail and clicks its button `index` (0 Play, 1 Edit, 2 Reveal, 3 Save As, 4 Close).
void clickThumbnailButton(const X11Window& thumbnail, int index)
{
    const QPoint centre = thumbnail.geometry.center();
    const QRect button =
        VideoThumbnailView::actionButtonFrame(index, thumbnail.geometry.size()).translated(thumbnail.geometry.topLeft());
    const QImage before = Desktop::screenshot().copy(button);
    Desktop::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    // The row fades in under the pointer: the button has changed and stopped changing.
    QImage previous;
    Desktop::waitUntil([&] {
        const QImage now = Desktop::screenshot().copy(button);
        const bool settled = now != before && now == previous;
        previous = now;
        return settled;
    }, 20000);
    Desktop::click(button.center());
}

// The tray menu may take a moment to open on a busy machine: one more try after closing whatever opened.
bool chooseTrayRowPatiently(AppProcess& app, Action action, const StatusMenuLayout::Inputs& state = {})
{
    if (app.chooseTrayRow(action, state))
        return true;
    Desktop::key(QStringLiteral("Escape"));
    Desktop::pause(500);  // a click in the instant a menu closes is not taken: a person tries again a moment later
    return app.chooseTrayRow(action, state);
}

bool thumbnailGone(const AppProcess& app)
{
    return Desktop::waitUntil([&] { return !recordingThumbnail(app); });
}

bool panelGone(const AppProcess& app)
{
    return Desktop::waitUntil([&] { return !controlPanel(app); });
}

class ScreenRecordingX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installNotingOpener(app);
        // Record Video has no key by default: the person set one.
        QDir().mkpath(app.configDir());
        QFile settings(app.settingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject {{"recordVideo", "Ctrl+Alt+R"}}).toJson());
        settings.close();
    }

    bool sendLink(const QString& link)
    {
        AppProcess launcher(app.home());
        const bool ended = launcher.launch({link}) && launcher.waitForExit();
        EXPECT_TRUE(ended && launcher.exitCode() == 0) << launcher.exitCode() << " " << launcher.log().toStdString();
        return ended && launcher.exitCode() == 0;
    }

    AppProcess app;
    // Something to record: another program's window under the area (and away from the thumbnail's corner).
    std::unique_ptr<X11PatternWindow> document;

    void showDocument()
    {
        X11PatternWindow::Options options;
        options.geometry = QRect(200, 150, 1000, 650);
        options.overrideRedirect = true;
        document = std::make_unique<X11PatternWindow>(options);
        ASSERT_TRUE(document->waitUntilShown());
    }

    // What a thumbnail's button that fails leaves: the thumbnail, the message saying why, and the movie's path.
    struct FailedThumbnailButton
    {
        X11Window thumbnail;
        X11Window message;
        QString movie;
    };
    // Records a movie from the tray and presses its thumbnail's button `index`: the message that comes up says
    // `said` of the movie (its path in place of %1), and the screen is kept as `shot`. `pressed` is set once it does.
    void recordAndPressAFailingThumbnailButton(int index, const QString& shot, const QString& said,
                                               std::optional<FailedThumbnailButton>& pressed)
    {
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
        const std::optional<X11Window> panel = selectAndRecord(app);
        ASSERT_TRUE(panel) << app.log().toStdString();
        const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 800);
        ASSERT_TRUE(thumbnail) << app.log().toStdString();
        const QString movie = QDir(app.desktopDir()).filePath(movies(app).value(0));

        clickThumbnailButton(*thumbnail, index);
        const std::optional<X11Window> message = app.waitForWindowTitled(QStringLiteral("Vellumix"), 45000);
        ASSERT_TRUE(message) << "the person is told\n" << app.log().toStdString();
        OverlayX11Session::saveScreenshot(shot);
        const QString text = said.arg(movie);
        EXPECT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::texts(app.pid(), QStringLiteral("Vellumix")).contains(text); }))
            << AccessibleWindows::texts(app.pid(), QStringLiteral("Vellumix")).join('|').toStdString();
        pressed = FailedThumbnailButton {*thumbnail, *message, movie};
    }
};

TEST_F(ScreenRecordingX11Test, TrayRecordingStopsIntoAMovieWhoseThumbnailPlaysRevealsSavesAndCloses)
{
    showDocument();
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    const std::optional<X11Window> panel = selectAndRecord(app, "recording-selection-en");
    ASSERT_TRUE(panel) << "the control panel shows\n" << app.log().toStdString();
    // Below the area, off it: nothing of the panel is in the movie.
    EXPECT_FALSE(panel->geometry.intersects(area.adjusted(-2, -2, 2, 2)));
    EXPECT_EQ(panel->geometry.top(), area.bottom() + 1 + 14);
    Desktop::pause(1200);  // recording for a while
    OverlayX11Session::saveScreenshot("recording-panel-en");

    // A second request while recording changes nothing (no second overlay covers the screen).
    const qsizetype covering = app.windows(X11Windows::coversTheScreen).size();
    Desktop::key(QStringLiteral("ctrl+alt+r"));
    Desktop::pause(400);  // a while in which a second overlay, were one started, would show
    EXPECT_EQ(app.windows(X11Windows::coversTheScreen).size(), covering) << "no second overlay";
    EXPECT_TRUE(controlPanel(app)) << "still recording";

    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 800);
    ASSERT_TRUE(thumbnail) << "the thumbnail shows\n" << app.log().toStdString();
    EXPECT_TRUE(panelGone(app));
    EXPECT_EQ(thumbnail->geometry.size(), QSize(220, 165));
    EXPECT_GT(thumbnail->geometry.left(), 1600) << "bottom right";
    EXPECT_GT(thumbnail->geometry.top(), 800) << "bottom right";

    const QStringList recorded = movies(app);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Recording \\d{4}-\\d\\d-\\d\\d at \\d\\d\\.\\d\\d\\.\\d\\d\\.mov$")
                    .match(recorded.first()).hasMatch()) << recorded.first().toStdString();
    const QString movie = QDir(app.desktopDir()).filePath(recorded.first());
    const std::optional<MovieFacts> facts = probe(movie);
    ASSERT_TRUE(facts) << "ffprobe reads the movie";
    EXPECT_EQ(facts->width, 640) << "the area's width";
    EXPECT_EQ(facts->height, 362) << "361 rounded up to an even height";
    EXPECT_EQ(facts->codecs, QStringList({"h264"}));
    EXPECT_GT(facts->duration, 1.5);
    EXPECT_LT(facts->duration, 4.5);

    // The poster is the recorded area (the document), not a blank or dimmed screen.
    const QImage shown = Desktop::screenshot().copy(thumbnail->geometry.adjusted(20, 40, -20, -60));
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "the thumbnail shows the recording's first picture";

    // The badge shows the duration.
    const QImage badge = Desktop::screenshot().copy(QRect(thumbnail->geometry.topLeft() + QPoint(8, 8), QSize(70, 28)));
    const QString badgeText = Desktop::readText(badge.scaled(badge.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EXPECT_TRUE(QRegularExpression("00:0[1-4]").match(badgeText).hasMatch()) << badgeText.toStdString();

    ASSERT_TRUE(Desktop::hover(thumbnail->geometry)) << "the buttons fade in under the pointer";
    OverlayX11Session::saveScreenshot("recording-thumbnail-en");

    // Play: the movie opens in the desktop's player; the thumbnail goes.
    clickThumbnailButton(*thumbnail, 0);
    ASSERT_TRUE(Desktop::waitUntil([&] { return opened(app).contains(movie); }, 30000)) << opened(app).join('|').toStdString();
    EXPECT_TRUE(thumbnailGone(app));
    EXPECT_TRUE(QFile::exists(movie));
}

// A second recording asked for by a link is refused with a notice: it opens beside the recorded area, never over
// it, and the movie shows the area as it was, without the box.
// Whether the movie's last picture shows what its first did, row by row as the encoder's noise allows: a box
// opened over the area would change a band of rows by far more. The rows of `changing` (the panel's clock, where
// the panel is in the movie) are left out.
void expectTheSamePictureAtTheEnd(const QString& movie, const QRect& changing = {})
{
    QTemporaryDir pictures;
    const QImage first = firstPicture(movie, pictures.filePath("first.png"));
    const QImage last = picture(movie, pictures.filePath("last.png"), {"-sseof", "-0.3"});
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(last.size(), first.size());
    double worst = 0;
    for (int y = 0; y < first.height(); y += 4) {
        if (y < changing.top() || y > changing.bottom())
            worst = std::max(worst, greyDistance(row(first, y, first.width()), row(last, y, last.width())));
    }
    EXPECT_LT(worst, 8) << "the movie's last picture shows the area as its first did";
}

// A second recording asked for by a link is refused with a notice: it opens beside the recorded area, never over
// it, and the movie shows the area as it was, without the box.
TEST_F(ScreenRecordingX11Test, ANoticeDuringARecordingOpensBesideTheAreaAndStaysOutOfTheMovie)
{
    // Another program's window the window manager placed, which our notice may stand above.
    X11PatternWindow::Options options;
    options.geometry = QRect(200, 150, 1000, 650);
    X11PatternWindow managed(options);
    ASSERT_TRUE(managed.waitUntilShown());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(sendLink("vellumix://record-screen"));
    const std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    // The pointer away from the area, so that the movie's pictures differ only by what opens over it.
    Desktop::xdotool({"mousemove", "1700", "150"});
    Desktop::pause(600);  // recording the area as it is for a while

    ASSERT_TRUE(sendLink("vellumix://record-screen"));
    const std::optional<X11Window> notice = app.waitForWindowTitled(QStringLiteral("Link Not Carried Out"));
    ASSERT_TRUE(notice) << app.log().toStdString();
    std::optional<QRect> frame;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (frame = X11Windows::visibleFrame(notice->id)).has_value(); }));
    EXPECT_FALSE(frame->intersects(area.adjusted(-2, -2, 2, 2)))
        << "the notice with its frame lies beside the area: " << frame->x() << "," << frame->y() << " "
        << frame->width() << "x" << frame->height();
    EXPECT_FALSE(frame->intersects(panel->geometry)) << "and leaves the panel's Stop in sight";
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(*frame)) << "on the screen";
    OverlayX11Session::saveScreenshot("recording-notice-beside-the-area");
    Desktop::pause(800);  // recording while the notice is up

    ASSERT_TRUE(stopAfter(app, *panel, 0)) << app.log().toStdString();
    const QStringList recorded = movies(app);
    ASSERT_EQ(recorded.size(), 1);
    expectTheSamePictureAtTheEnd(QDir(app.desktopDir()).filePath(recorded.first()));
}

// Where the area leaves no room for it (the whole screen), the notice waits for the recording's end.
TEST_F(ScreenRecordingX11Test, ANoticeDuringARecordingOfTheWholeScreenWaitsForItsEnd)
{
    showDocument();
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(sendLink("vellumix://record-screen"));
    const std::optional<X11Window> panel = selectAndRecord(app, {}, QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(panel) << app.log().toStdString();
    Desktop::xdotool({"mousemove", "1700", "150"});
    Desktop::pause(600);  // recording the screen as it is for a while

    ASSERT_TRUE(sendLink("vellumix://record-screen"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("waits for the recording to end"))) << app.log().toStdString();
    Desktop::pause(800);  // recording while the notice waits
    EXPECT_FALSE(app.hasWindowTitled(QStringLiteral("Link Not Carried Out"))) << "nothing shows over the screen";

    ASSERT_TRUE(stopAfter(app, *panel, 0)) << app.log().toStdString();
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("Link Not Carried Out"))) << "then the notice comes";
    const QStringList recorded = movies(app);
    ASSERT_EQ(recorded.size(), 1);
    // With no room beside the screen the panel is over it, and in the movie: its clock goes on.
    expectTheSamePictureAtTheEnd(QDir(app.desktopDir()).filePath(recorded.first()), panel->geometry);
}

TEST_F(ScreenRecordingX11Test, LinkAndShortcutRecordingsEditRevealSaveAndClose)
{
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    int count = 0;
    // Each button on a thumbnail of its own recording: the first through the link, the others the shortcut.
    const auto record = [&]() -> std::optional<X11Window> {
        ++count;
        if (count == 1)
            EXPECT_TRUE(sendLink("vellumix://record-screen"));
        else
            Desktop::key(QStringLiteral("ctrl+alt+r"));
        const std::optional<X11Window> panel = selectAndRecord(app);
        EXPECT_TRUE(panel) << "recording " << count << " shows its panel";
        if (!panel)
            OverlayX11Session::saveScreenshot(QStringLiteral("recording-failed-%1").arg(count));
        if (!panel)
            return std::nullopt;
        // Recordings are named by the second they start in.
        Desktop::pause(1100);
        const std::optional<X11Window> shown = stopAfter(app, *panel, 300);
        EXPECT_TRUE(shown) << "recording " << count << " shows its thumbnail; Desktop: " << movies(app).join('|').toStdString();
        return shown;
    };

    // Edit: the video editor opens on the recording; closing it keeps only the recording.
    std::optional<X11Window> thumbnail = record();
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    const qsizetype beforeEditing = movies(app).size();
    clickThumbnailButton(*thumbnail, 1);
    const std::optional<X11Window> editor = app.waitForWindowTitled("Video Editor");
    ASSERT_TRUE(editor) << app.log().toStdString();
    EXPECT_TRUE(thumbnailGone(app));
    Desktop::click(editor->geometry.center());
    Desktop::key(QStringLiteral("alt+F4"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !windowTitled(app, "Video Editor"); }));
    EXPECT_EQ(movies(app).size(), beforeEditing);

    // Reveal: no file manager answers on this bus, so the Desktop folder is opened.
    thumbnail = record();
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    clickThumbnailButton(*thumbnail, 2);
    EXPECT_TRUE(Desktop::waitUntil([&] { return opened(app).contains(app.desktopDir()); }, 30000))
        << opened(app).join('|').toStdString();
    EXPECT_TRUE(thumbnailGone(app));

    // Save As…: the save panel proposes the recording's name in its folder; a new name gets a whole copy.
    thumbnail = record();
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    const QStringList before = movies(app);
    clickThumbnailButton(*thumbnail, 3);
    QList<X11Window> dialogs;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        dialogs = app.windows([](const X11Window& w) { return w.geometry.width() > 400 && !w.overrideRedirect; });
        return !dialogs.isEmpty();
    })) << "the save panel opens";
    ASSERT_TRUE(Desktop::waitUntilFocused(dialogs.first().id)) << "the save panel takes the keyboard";
    Desktop::key(QStringLiteral("ctrl+a"));
    Desktop::type(QStringLiteral("Copy of the recording.mov"));
    Desktop::key(QStringLiteral("Return"));
    const QString copy = QDir(app.desktopDir()).filePath("Copy of the recording.mov");
    const QString originalPath = QDir(app.desktopDir()).filePath(before.last());
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFileInfo(copy).size() == QFileInfo(originalPath).size(); }))
        << "the copy is written whole\n" << app.log().toStdString();
    QFile original(originalPath);
    QFile copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_TRUE(thumbnailGone(app));

    // Close: only the thumbnail goes.
    thumbnail = record();
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    const qsizetype kept = movies(app).size();
    clickThumbnailButton(*thumbnail, 4);
    EXPECT_TRUE(thumbnailGone(app));
    EXPECT_EQ(movies(app).size(), kept);
    EXPECT_TRUE(app.isRunning());
}

TEST_F(ScreenRecordingX11Test, DiscardKeepsNothingAndQuittingWhileRecordingKeepsAPlayableMovie)
{
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // The all-in-one toolbar's Recording button asks for the recording's area.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureAllInOne));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    const QPoint dragEnd(1200, 700);
    Desktop::drag(QPoint(600, 300), dragEnd);
    // The toolbar follows the area while it is dragged out: on a busy machine the screen may still show it where
    // the middle of the drag put it, and a click there lands on the area once the overlay has caught up. The
    // button is clicked once the toolbar is under the whole area.
    std::optional<QPoint> record;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        record = recordButton();
        return record && record->y() > dragEnd.y();
    })) << "the all-in-one toolbar shows its Recording button under the dragged area";
    Desktop::click(*record);
    // The all-in-one overlay gives way to the recording's: the overlay waited for next is that one, not the first.
    ASSERT_TRUE(Desktop::waitUntil([&] { return !recordButton().has_value(); })) << "the all-in-one toolbar goes";
    std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    Desktop::pause(800);  // recording for a while
    Desktop::click(panelButton(*panel, false));
    EXPECT_TRUE(panelGone(app));
    Desktop::pause(1000);  // a while in which a movie, were one kept, would be written
    EXPECT_TRUE(movies(app).isEmpty()) << "Discard leaves no file";
    EXPECT_FALSE(recordingThumbnail(app)) << "and no thumbnail";

    // Tray > Stop Recording ends a recording too.
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    Desktop::pause(1200);  // recording for a while
    ASSERT_TRUE(chooseTrayRowPatiently(app, Action::stopRecording, {.isRecording = true}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000))
        << app.log().toStdString();
    ASSERT_EQ(movies(app).size(), 1);

    // Quit while recording: the movie is finished first.
    Desktop::pause(1100);  // recordings are named by the second they start in
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    Desktop::pause(1500);  // recording for a while
    ASSERT_TRUE(chooseTrayRowPatiently(app, Action::quit, {.isRecording = true}));
    ASSERT_TRUE(app.waitForExit()) << app.log().toStdString();
    EXPECT_FALSE(app.crashed());
    const QStringList recorded = movies(app);
    ASSERT_EQ(recorded.size(), 2);
    const std::optional<MovieFacts> facts = probe(QDir(app.desktopDir()).filePath(recorded.last()));
    ASSERT_TRUE(facts) << "the movie cut short by quitting plays";
    EXPECT_EQ(facts->width, 640);
    EXPECT_GT(facts->duration, 1.0);
}

TEST_F(ScreenRecordingX11Test, WithoutADesktopFolderTheMovieGetsOne)
{
    ASSERT_TRUE(QDir(app.desktopDir()).removeRecursively());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    const std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << "recording begins\n" << app.log().toStdString();
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 800);
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    const QStringList recorded = movies(app);
    ASSERT_EQ(recorded.size(), 1);
    const std::optional<MovieFacts> facts = probe(QDir(app.desktopDir()).filePath(recorded.first()));
    ASSERT_TRUE(facts) << "the movie plays";
    EXPECT_EQ(facts->width, 640);
}

TEST_F(ScreenRecordingX11Test, WithTheMicrophoneTheSoundLastsToTheStop)
{
    if (!MovieProbe::isInstalled() || !PrivateSoundServer::isInstalled())
        GTEST_SKIP() << "ffmpeg and pulseaudio are needed (Debian packages ffmpeg, pulseaudio)";
    // The microphone is a sine source of 440 Hz, which the server hands over two seconds at a time.
    PrivateSoundServer server(440);
    const QString serverFailure = server.start();
    ASSERT_TRUE(serverFailure.isEmpty()) << serverFailure.toStdString();
    app.environment().insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }) && Desktop::waitUntilInputTaken());
    Desktop::drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Microphone")); }))
        << "the toolbar's microphone switch";
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Record")));
    std::optional<X11Window> panel;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (panel = controlPanel(app)).has_value(); })) << app.log().toStdString();
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 2500);
    ASSERT_TRUE(thumbnail) << app.log().toStdString();

    const QString movie = QDir(app.desktopDir()).filePath(movies(app).value(0));
    const std::optional<MovieFacts> facts = probe(movie);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codecs, QStringList({"h264", "aac"}));
    // Up to the last frame of 1024 samples, whose padding and the step into it blur the frame before it too.
    const std::vector<float> samples = MovieProbe::audioSamples(movie);
    ASSERT_GE(samples.size(), std::size_t(44100 + 2 * 1024));
    const std::vector<float> end(samples.end() - 2 * 1024 - 44100 / 2, samples.end() - 2 * 1024);
    EXPECT_NEAR(MovieProbe::toneFrequency(end, 44100), 440, 5);
    for (std::size_t frame = 0; frame + 1024 <= end.size(); frame += 1024) {
        const std::vector<float> part(end.begin() + qsizetype(frame), end.begin() + qsizetype(frame + 1024));
        ASSERT_GT(MovieProbe::rootMeanSquare(part), 0.05)
            << "silence " << double(end.size() - frame) / 44100 << " s before the end";
    }
}

// The microphone is switched on where no sound server runs: the application says so before it records, and the
// recording (with its control panel) begins once the person has answered. The message is nowhere in the movie, and
// Stop ends the recording.
TEST_F(ScreenRecordingX11Test, WithoutASoundServerTheRecordingBeginsOnceTheMessageIsAnswered)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Another program's plain green window under the area, which takes in the middle of the screen.
    const QColor green(40, 160, 90);
    X11PatternWindow::Options options;
    options.geometry = QRect(300, 200, 1320, 680);
    options.overrideRedirect = true;
    QImage plain(options.geometry.size(), QImage::Format_RGB32);
    plain.fill(green);
    X11PatternWindow below(options, plain);
    ASSERT_TRUE(below.waitUntilShown());
    const QRect recorded(400, 260, 1120, 560);

    QTemporaryDir nowhere;
    app.environment().insert(QStringLiteral("PULSE_SERVER"), PrivateSoundServer::unreachableAddress(nowhere));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }) && Desktop::waitUntilInputTaken());
    Desktop::drag(recorded.topLeft(), recorded.bottomRight() + QPoint(1, 1));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Microphone")); }));
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Record")));

    std::optional<X11Window> message;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (message = windowTitled(app, QStringLiteral("No Sound Server"))).has_value(); }))
        << app.log().toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("recording-no-sound-server"));
    EXPECT_FALSE(Desktop::waitUntil([&] { return controlPanel(app).has_value(); }, 3000))
        << "the recording waits for the answer";
    EXPECT_TRUE(movies(app).isEmpty());

    ASSERT_TRUE(Desktop::focus(message->id));
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !windowTitled(app, QStringLiteral("No Sound Server")); }));
    std::optional<X11Window> panel;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (panel = controlPanel(app)).has_value(); })) << app.log().toStdString();
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 1500);
    ASSERT_TRUE(thumbnail) << "Stop ends the recording\n" << app.log().toStdString();
    ASSERT_EQ(movies(app).size(), 1);

    // Where the message stood, the movie shows the green window from its first picture to its last.
    const QString movie = QDir(app.desktopDir()).filePath(movies(app).first());
    const QJsonObject video = MovieProbe::stream(MovieProbe::describe(movie), QStringLiteral("video"));
    EXPECT_TRUE(MovieProbe::stream(MovieProbe::describe(movie), QStringLiteral("audio")).isEmpty());
    const double duration = video.value("duration").toString().toDouble();
    const QRect where = message->geometry.intersected(recorded).translated(-recorded.topLeft());
    ASSERT_FALSE(where.isEmpty());
    for (const double time : {0.0, duration / 2, std::max(duration - 0.1, 0.0)}) {
        const QImage picture = MovieProbe::frameAt(movie, time);
        ASSERT_FALSE(picture.isNull()) << time;
        const QImage patch = picture.copy(where);
        int far = 0;
        for (int y = 0; y < patch.height(); ++y) {
            for (int x = 0; x < patch.width(); ++x) {
                const QColor pixel = patch.pixelColor(x, y);
                if (qAbs(pixel.red() - green.red()) + qAbs(pixel.green() - green.green()) + qAbs(pixel.blue() - green.blue()) > 60)
                    ++far;
            }
        }
        EXPECT_LT(far, patch.width() * patch.height() / 50) << far << " pixels of the message at " << time << " s";
    }
}

// The Desktop fills up while a recording is written: the person is told why the recording stopped and how much of
// it was kept, and finds that movie's thumbnail; on the Desktop it plays to its end, and nothing else of it is
// left there.
TEST_F(ScreenRecordingX11Test, ADiskThatFillsWhileRecordingKeepsAMovieThatPlaysToItsEnd)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg is needed to play the movie (Debian package ffmpeg)";
    const qint64 size = 16 * 1024 * 1024;
    FullFileSystem desktop(app.desktopDir(), size, size);
    if (!desktop.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    showDocument();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    ASSERT_TRUE(selectAndRecord(app)) << app.log().toStdString();
    // The movie has its name once its first second is whole; then another program fills the disk.
    ASSERT_TRUE(Desktop::waitUntil([&] { return !movies(app).isEmpty(); }, 20000)) << app.log().toStdString();
    {
        QFile filler(QDir(app.desktopDir()).filePath(".filler"));
        ASSERT_TRUE(filler.open(QIODevice::Append));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }

    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Vellumix"), 30000)) << app.log().toStdString();
    QString said;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        said = AccessibleWindows::texts(app.pid(), QStringLiteral("Vellumix")).join(QLatin1Char(' '));
        return said.contains(QStringLiteral("kept up to"));
    })) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Recording failed: The movie file could not be written: No space left on device")))
        << said.toStdString();
    const std::optional<X11Window> thumbnail = recordingThumbnail(app);
    EXPECT_TRUE(thumbnail) << "the kept movie's thumbnail";

    const QStringList left = QDir(app.desktopDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ASSERT_EQ(left.size(), 2) << left.join('|').toStdString();
    EXPECT_EQ(left.first(), QStringLiteral(".filler"));
    const QString movie = QDir(app.desktopDir()).filePath(left.last());
    EXPECT_EQ(MovieProbe::decodingErrors(movie), QString()) << "the movie plays to its end";
    const std::optional<MovieFacts> facts = probe(movie);
    ASSERT_TRUE(facts);
    EXPECT_GE(facts->duration, 1.0);
    // The warning says how long it is, as its thumbnail does.
    const QString kept = QStringLiteral("kept up to 00:%1").arg(std::lround(facts->duration * 30) / 30, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(said.contains(kept)) << said.toStdString() << " / " << kept.toStdString();
    Desktop::key(QStringLiteral("Return"));
}

// The app killed as a recording has just begun writing: after the next start the Desktop holds no movie that does
// not play, and nothing hidden of the recording either.
TEST_F(ScreenRecordingX11Test, AKillInARecordingsFirstSecondLeavesNothingThatDoesNotPlay)
{
    showDocument();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Desktop::key(QStringLiteral("ctrl+alt+r"));
    const std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    const auto recordingFiles = [&] {
        return QDir(app.desktopDir()).entryList({QStringLiteral("*Recording *")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    // The first frame has made the movie's file.
    ASSERT_TRUE(Desktop::waitUntil([&] { return !recordingFiles().isEmpty(); })) << app.log().toStdString();
    ::kill(pid_t(app.pid()), SIGKILL);
    ASSERT_TRUE(app.waitForExit());

    AppProcess next(app.home());
    ASSERT_TRUE(next.start()) << next.log().toStdString();
    // A movie's header alone names an H.264 track too: a movie plays when a frame of it decodes.
    const auto playable = [&](const QString& name) {
        return MovieProbe::decodedVideoFrames(QDir(app.desktopDir()).filePath(name)) > 0;
    };
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QStringList left = recordingFiles();
        return std::all_of(left.begin(), left.end(), [&](const QString& name) { return !name.startsWith('.'); });
    })) << recordingFiles().join('|').toStdString();
    for (const QString& name : recordingFiles())
        EXPECT_TRUE(playable(name)) << name.toStdString() << " does not play";
}

TEST_F(ScreenRecordingX11Test, SelectionPanelAndThumbnailInChinese)
{
    showDocument();
    app.environment().insert("LANGUAGE", "zh_CN:zh");
    app.environment().insert("LANG", "zh_CN.UTF-8");
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    const std::optional<X11Window> panel = selectAndRecord(app, "recording-selection-zh");
    ASSERT_TRUE(panel) << app.log().toStdString();
    EXPECT_TRUE(windowTitled(app, QString::fromUtf8("录制控制"))) << "the panel's name follows the language";
    Desktop::pause(1200);  // recording for a while
    OverlayX11Session::saveScreenshot("recording-panel-zh");
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 500);
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    ASSERT_TRUE(Desktop::hover(thumbnail->geometry)) << "the buttons fade in under the pointer";
    OverlayX11Session::saveScreenshot("recording-thumbnail-zh");
}

TEST_F(ScreenRecordingX11Test, TheLastRecordingsThumbnailInsideTheAreaIsLeftOutOfTheMovie)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Another program's plain green window under the corner where the next thumbnail comes to stay.
    const QColor green(40, 160, 90);
    X11PatternWindow::Options options;
    options.geometry = QRect(1100, 500, 820, 580);
    options.overrideRedirect = true;
    QImage plain(options.geometry.size(), QImage::Format_RGB32);
    plain.fill(green);
    X11PatternWindow below(options, plain);
    ASSERT_TRUE(below.waitUntilShown());
    ASSERT_FALSE(options.geometry.intersects(area));

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(chooseTrayRowPatiently(app, Action::recordVideo));
    std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 800);
    ASSERT_TRUE(thumbnail) << "the thumbnail shows\n" << app.log().toStdString();

    // The next area takes in the thumbnail and the green around it.
    const QRect second = thumbnail->geometry.adjusted(-300, -200, 0, 0);
    ASSERT_TRUE(options.geometry.contains(second));

    const QStringList before = movies(app);
    ASSERT_TRUE(chooseTrayRowPatiently(app, Action::recordVideo));
    panel = selectAndRecord(app, {}, second);
    ASSERT_TRUE(panel) << "the control panel shows\n" << app.log().toStdString();
    EXPECT_FALSE(X11Windows::refreshed(thumbnail->id).viewable) << "the thumbnail is withdrawn while recording";
    Desktop::pause(800);  // recording for a while
    Desktop::click(panelButton(*panel, true));
    QString movie;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        for (const QString& name : movies(app)) {
            if (!before.contains(name))
                movie = QDir(app.desktopDir()).filePath(name);
        }
        return !movie.isEmpty() && recordingThumbnail(app).has_value();
    }, 20000)) << app.log().toStdString();

    // Where the thumbnail lay, the first picture shows the green window, not the thumbnail.
    const QImage first = MovieProbe::frameAt(movie, 0.0);
    ASSERT_FALSE(first.isNull());
    // The movie's sides are even: a row or column more than the area at most.
    ASSERT_LE(qAbs(first.width() - second.width()), 1);
    ASSERT_LE(qAbs(first.height() - second.height()), 1);
    const QImage patch = first.copy(QRect(thumbnail->geometry.topLeft() - second.topLeft(), thumbnail->geometry.size()));
    int far = 0;
    for (int y = 0; y < patch.height(); ++y) {
        for (int x = 0; x < patch.width(); ++x) {
            const QColor pixel = patch.pixelColor(x, y);
            if (qAbs(pixel.red() - green.red()) + qAbs(pixel.green() - green.green()) + qAbs(pixel.blue() - green.blue()) > 60)
                ++far;
        }
    }
    EXPECT_LT(far, patch.width() * patch.height() / 50) << far << " pixels where the thumbnail lay are not the window under it";
}

TEST_F(ScreenRecordingX11Test, AnOddAreaIsRecordedWithoutItsOutline)
{
    showDocument();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    // Odd both ways: the movie is a pixel wider and taller than the area, and the pixels just outside it are the
    // outline's.
    const QRect odd(451, 301, 401, 131);
    const std::optional<X11Window> panel = selectAndRecord(app, {}, odd);
    ASSERT_TRUE(panel) << app.log().toStdString();
    // Frames are being written once the movie's file holds more than its header.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QStringList recorded = movies(app);
        return recorded.size() == 1 && QFileInfo(QDir(app.desktopDir()).filePath(recorded.first())).size() > 4096;
    }, 20000)) << app.log().toStdString();
    Desktop::click(panelButton(*panel, true));
    ASSERT_TRUE(Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000)) << app.log().toStdString();

    const QString movie = QDir(app.desktopDir()).filePath(movies(app).first());
    const std::optional<MovieFacts> facts = probe(movie);
    ASSERT_TRUE(facts);
    EXPECT_EQ(QSize(facts->width, facts->height), QSize(402, 132));
    const QImage picture = firstPicture(movie, QDir(app.homePath()).filePath("first.png"));
    ASSERT_EQ(picture.size(), QSize(402, 132));

    // The added column and row repeat the area's last ones (as far as the movie's compression keeps colours),
    // and are far from the white outline.
    const QImage recorded = document->pattern().copy(odd.translated(-document->rootGeometry().topLeft()));
    const QList<QRgb> white(qMax(odd.width(), odd.height()) + 1, qRgb(255, 255, 255));
    const QList<QRgb> lastColumn = column(picture, 401, 131);
    const QList<QRgb> lastRow = row(picture, 131, 401);
    EXPECT_LT(greyDistance(lastColumn, column(recorded, 400, 131)), 16);
    EXPECT_LT(greyDistance(lastRow, row(recorded, 130, 401)), 16);
    EXPECT_GT(greyDistance(lastColumn, white.mid(0, 131)), 60);
    EXPECT_GT(greyDistance(lastRow, white.mid(0, 401)), 60);
    // The area itself is in the movie where it was.
    EXPECT_LT(greyDistance(column(picture, 200, 131), column(recorded, 200, 131)), 16);
}

// Where no program is set to play movies, Play says why at once, without first trying what xdg-open falls back on
// (here a web browser, the last of them, which notes what it is given), and leaves the thumbnail where it is. The
// message asks nothing: the thumbnail's other buttons work while it shows.
TEST_F(ScreenRecordingX11Test, PlayWithoutAPlayerSaysWhyAtOnceAndBlocksNothing)
{
    // Only folders have a program here.
    QFile list(QDir(app.homePath()).filePath("config/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ninode/directory=vx-noting-opener.desktop\n");
    list.close();
    QFile entry(QDir(app.homePath()).filePath("data/applications/vx-noting-opener.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll().replace("video/quicktime;", "");
    entry.close();
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(text);
    entry.close();
    const QString browsed = QDir(app.homePath()).filePath("browsed.txt");
    const QString browser = QDir(app.homePath()).filePath("browser.sh");
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(browsed).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app.environment().insert(QStringLiteral("BROWSER"), browser);
    // The machine's own programs stay out of it (a player installed here would play the movie): the application
    // sees the machine's shared data without the programs' entries.
    const QDir shared(QDir(app.homePath()).filePath(QStringLiteral("shared")));
    ASSERT_TRUE(QDir().mkpath(shared.path()));
    for (const QFileInfo& item : QDir(QStringLiteral("/usr/share")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (item.fileName() != QLatin1String("applications")) {
            ASSERT_TRUE(QFile::link(item.absoluteFilePath(), shared.filePath(item.fileName())));
        }
    }
    app.environment().insert(QStringLiteral("XDG_DATA_DIRS"), shared.path());

    std::optional<FailedThumbnailButton> pressed;
    ASSERT_NO_FATAL_FAILURE(recordAndPressAFailingThumbnailButton(0, QStringLiteral("recording-play-without-player"),
                                                                  QStringLiteral("No program could play %1."), pressed));
    const X11Window& thumbnail = pressed->thumbnail;
    const X11Window& message = pressed->message;
    const QString& movie = pressed->movie;
    EXPECT_FALSE(QFile::exists(browsed)) << "no fallback was tried";
    EXPECT_TRUE(recordingThumbnail(app)) << "the thumbnail stays";
    EXPECT_FALSE(opened(app).contains(movie));

    // With the message still up, Reveal opens the folder, and the thumbnail goes.
    clickThumbnailButton(thumbnail, 2);
    EXPECT_TRUE(Desktop::waitUntil([&] { return opened(app).contains(app.desktopDir()); }, 30000))
        << opened(app).join('|').toStdString();
    EXPECT_TRUE(thumbnailGone(app));
    ASSERT_TRUE(windowTitled(app, QStringLiteral("Vellumix"))) << "the message stays until it is closed";
    ASSERT_TRUE(Desktop::focus(message.id));
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !windowTitled(app, QStringLiteral("Vellumix")); }));
}

// Where nothing can show the movie's folder, Reveal says so and leaves the thumbnail where it is, as a Play that
// found no player does: the recording's other buttons stay, and Edit opens it while the message shows.
TEST_F(ScreenRecordingX11Test, ARevealThatFailsKeepsTheThumbnailAndItsOtherButtons)
{
    // No file manager answers on this bus, and the desktop's opener finds no program for folders.
    const QDir tools(QDir(app.homePath()).filePath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir().mkpath(tools.path()));
    QFile opener(tools.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app.environment().insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));

    std::optional<FailedThumbnailButton> pressed;
    ASSERT_NO_FATAL_FAILURE(recordAndPressAFailingThumbnailButton(2, QStringLiteral("recording-reveal-failed"),
                                                                  QStringLiteral("No file manager could show %1."), pressed));
    const X11Window& thumbnail = pressed->thumbnail;
    EXPECT_TRUE(recordingThumbnail(app)) << "the thumbnail stays";

    // With the message still up, Edit (in the row still shown under the pointer) opens the recording in the editor,
    // and the thumbnail goes.
    Desktop::click(VideoThumbnailView::actionButtonFrame(1, thumbnail.geometry.size())
                       .translated(thumbnail.geometry.topLeft()).center());
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("Video Editor"), 15000)) << app.log().toStdString();
    EXPECT_TRUE(thumbnailGone(app));
    EXPECT_TRUE(windowTitled(app, QStringLiteral("Vellumix"))) << "the message stays until it is closed";
}

// A person points at the recording's thumbnail, its buttons showing, opens the area overlay by link and leaves it with
// Escape, moving the pointer away after the Escape or while the overlay is still up: the buttons go, as they do
// whenever the pointer leaves the thumbnail.
TEST_F(ScreenRecordingX11Test, TheThumbnailsButtonsGoWhenThePointerLeavesAfterAnOverlay)
{
    showDocument();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    const std::optional<X11Window> panel = selectAndRecord(app);
    ASSERT_TRUE(panel) << app.log().toStdString();
    const std::optional<X11Window> thumbnail = stopAfter(app, *panel, 800);
    ASSERT_TRUE(thumbnail) << app.log().toStdString();
    const QSize size = thumbnail->geometry.size();
    const QRect row = VideoThumbnailView::actionButtonFrame(0, size)
                          .united(VideoThumbnailView::actionButtonFrame(VideoThumbnailView::buttonCount - 1, size))
                          .translated(thumbnail->geometry.topLeft());
    // The row's place as it looks once nothing there changes any more.
    const auto settledLook = [&] {
        QImage before, now;
        Desktop::waitUntil([&] {
            now = Desktop::screenshot(row);
            return std::exchange(before, now) == now;
        });
        return now;
    };
    const auto moveAway = [] { Desktop::xdotool({"mousemove", "300", "300"}); };
    moveAway();
    const QImage away = settledLook();

    for (const bool awayFirst : {false, true}) {
        SCOPED_TRACE(awayFirst ? "moved away while the overlay is up" : "moved away after the Escape");
        ASSERT_TRUE(Desktop::hover(thumbnail->geometry)) << "the buttons show under the pointer";
        ASSERT_NE(settledLook(), away);
        ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-area")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }))
            << app.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntilInputTaken());
        if (awayFirst)
            moveAway();
        Desktop::key(QStringLiteral("Escape"));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }))
            << "the overlay closes";
        if (!awayFirst)
            moveAway();
        EXPECT_TRUE(Desktop::waitUntil([&] { return Desktop::screenshot(row) == away; }, 5000)) << "the buttons go";
        ASSERT_TRUE(recordingThumbnail(app)) << "the thumbnail stays";
    }
}

}  // namespace ScreenRecordingX11
