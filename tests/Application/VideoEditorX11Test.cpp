// A person who edits a recording: records an area from the tray, stops, presses Edit on the recording's
// thumbnail, moves both trimming handles (by mouse, then a second back by keyboard), confirms with Return,
// converts with Return, and finds "<recording> Edited.mov" beside the recording with a thumbnail of it in the
// corner again.
#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "App/VideoEditor/VideoExporting.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "UI/Recording/VideoThumbnailView.h"
#include "UI/VideoEditor/VideoEditorWindow.h"
#include "UI/VideoEditor/VideoPreviewPane.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/CpuLoad.h"
#include "support/DesktopPanel.h"
#include "support/MovieProbe.h"
#include "support/MutterWindowManager.h"
#include "support/OverlayX11Session.h"
#include "support/PrivateSoundServer.h"
#include "support/RecordingAlerts.h"
#include "support/SplitMonitors.h"
#include "support/X11PatternWindow.h"
#include "support/X11Windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace VideoEditorX11 {

using Action = StatusMenuLayout::Action;

const QRect area(401, 301, 640, 361);

std::optional<X11Window> firstWindow(const AppProcess& app, const std::function<bool(const X11Window&)>& accept)
{
    const QList<X11Window> found = app.windows(accept);
    return found.isEmpty() ? std::nullopt : std::optional<X11Window>(found.first());
}

std::optional<X11Window> controlPanel(const AppProcess& app)
{
    return firstWindow(app, [](const X11Window& w) {
        return w.overrideRedirect && w.geometry.height() == 68 && (w.geometry.width() == 333 || w.geometry.width() == 334);
    });
}

std::optional<X11Window> recordingThumbnail(const AppProcess& app)
{
    // Wherever it is: once the screen is split in two it moves to the new primary monitor.
    return firstWindow(app, [](const X11Window& w) { return w.geometry.size() == QSize(220, 165); });
}

// Once the recording's thumbnail has slid in from the right to its slot, 16 points from the screen's right edge.
bool slidIn(const AppProcess& app)
{
    return Desktop::waitUntil([&] {
        const std::optional<X11Window> thumbnail = recordingThumbnail(app);
        return thumbnail && thumbnail->geometry.right() == 1920 - 16 - 1;
    });
}

QStringList movies(const AppProcess& app)
{
    return QDir(app.desktopDir()).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
}

QPoint stopButton(const X11Window& panel)
{
    RecordingControlPanelView probe(QStringLiteral("00:00"), false);
    probe.resize(panel.geometry.size());
    const OverlayToolbarButton* button = probe.stopButton();
    return panel.geometry.topLeft() + QRect(button->mapTo(&probe, QPoint(0, 0)), button->size()).center();
}

// ffprobe's duration of the movie and its video size; none when it cannot read it.
std::optional<std::pair<double, QSize>> probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=width,height:format=duration", "-of", "json", path});
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QSize size;
    for (const QJsonValue& stream : root.value("streams").toArray())
        if (stream.toObject().contains("width"))
            size = QSize(stream.toObject().value("width").toInt(), stream.toObject().value("height").toInt());
    return std::pair {root.value("format").toObject().value("duration").toString().toDouble(), size};
}

// The trimming handles as a person sees them: the kept part is framed above and below by yellow lines that run
// from one handle to the other; each handle is a 12 pixel yellow bar just outside the lines' ends.
std::optional<std::pair<QPoint, QPoint>> trimHandles(const QRect& editor)
{
    const QImage screen = Desktop::screenshot().copy(editor);
    const auto yellow = [&](int x, int y) {
        const QRgb p = screen.pixel(x, y);
        return qAbs(qRed(p) - 255) < 10 && qAbs(qGreen(p) - 204) < 10 && qBlue(p) < 20;
    };
    // Rows whose longest yellow run spans a fifth of the window and more: the frame's lines (they span the kept part
    // of a strip narrower than the window, which may be half of it or less once a handle has moved).
    int top = -1, bottom = -1, left = 0, right = 0;
    for (int y = 0; y < screen.height(); ++y) {
        int runStart = -1, bestStart = 0, bestLength = 0;
        for (int x = 0; x <= screen.width(); ++x) {
            const bool on = x < screen.width() && yellow(x, y);
            if (on && runStart < 0)
                runStart = x;
            if (!on && runStart >= 0) {
                if (x - runStart > bestLength) {
                    bestLength = x - runStart;
                    bestStart = runStart;
                }
                runStart = -1;
            }
        }
        if (bestLength > screen.width() / 5) {
            if (top < 0) {
                top = y;
                left = bestStart;
                right = bestStart + bestLength - 1;
            }
            bottom = y;
        }
    }
    if (top < 0 || bottom - top < 20)
        return std::nullopt;
    const int middle = (top + bottom) / 2;
    return std::pair {editor.topLeft() + QPoint(left + 6, middle), editor.topLeft() + QPoint(right - 6, middle)};
}

// The trimming handles of the open editor once they show, read where the window stands at the time (it is fitted to
// the work area once shown). The editor opens them by itself once its player has the movie, if that takes no more
// than about three seconds; a player that a busy machine kept longer leaves "Choose Trim…", and a person then presses
// Trim… (a screen reader's press: where the button stands depends on the window's layout).
std::optional<std::pair<QPoint, QPoint>> waitForTrimHandles(const AppProcess& app, int timeoutMs)
{
    std::optional<std::pair<QPoint, QPoint>> handles;
    QElapsedTimer waiting;
    waiting.start();
    Desktop::waitUntil([&] {
        const std::optional<X11Window> editor = app.waitForWindowTitled(QStringLiteral("Video Editor"), 1000);
        if (editor && (handles = trimHandles(editor->geometry)))
            return true;
        if (waiting.elapsed() > 5000
            && AccessibleWindows::texts(app.pid(), QStringLiteral("Video Editor"))
                   .contains(QStringLiteral("Choose Trim… to change the part to keep.")))
            AccessibleWindows::press(app.pid(), QStringLiteral("Trim…"));
        return false;
    }, timeoutMs);
    return handles;
}

enum class Microphone { off, on };

// Records the area from the tray for about `milliseconds` and stops, with the toolbar's microphone switch as asked;
// the recording's thumbnail once it shows.
std::optional<X11Window> recordArea(AppProcess& app, const QRect& recorded, int milliseconds,
                                    Microphone microphone = Microphone::off)
{
    if (!app.chooseTrayRow(Action::recordVideo))
        return std::nullopt;
    if (!Desktop::waitUntil([&] {
            return !app.windows([](const X11Window& w) { return w.geometry.width() >= 1920 && w.geometry.height() >= 1080; }).isEmpty();
        }))
        return std::nullopt;
    if (!Desktop::waitUntilInputTaken())
        return std::nullopt;
    // Return comes after the drag's release in the overlay's own queue of input.
    Desktop::drag(recorded.topLeft(), recorded.bottomRight() + QPoint(1, 1));
    if (microphone == Microphone::on) {
        if (!Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Microphone")); })
            || !AccessibleWindows::press(app.pid(), QStringLiteral("Record")))
            return std::nullopt;
    } else {
        Desktop::key(QStringLiteral("Return"));
    }
    std::optional<X11Window> panel;
    if (!Desktop::waitUntil([&] { return (panel = controlPanel(app)).has_value(); }))
        return std::nullopt;
    Desktop::pause(milliseconds);  // the recording's length
    Desktop::click(stopButton(*panel));
    std::optional<X11Window> thumbnail;
    Desktop::waitUntil([&] { return (thumbnail = recordingThumbnail(app)).has_value(); }, 20000);
    slidIn(app);
    return recordingThumbnail(app);
}

// Records `recorded` from the tray for about `milliseconds` over a pattern window at `pattern`, which goes once
// the recording's thumbnail shows (it would stand above the editor); the movie's path, empty when none was made.
QString recordOverPattern(AppProcess& app, const QRect& pattern, const QRect& recorded, int milliseconds,
                          Microphone microphone = Microphone::off)
{
    X11PatternWindow::Options options;
    options.geometry = pattern;
    options.overrideRedirect = true;
    X11PatternWindow document(options);
    if (!document.waitUntilShown() || !recordArea(app, recorded, milliseconds, microphone))
        return {};
    const QStringList made = movies(app);
    return made.size() == 1 ? QDir(app.desktopDir()).filePath(made.first()) : QString();
}

// Presses Edit on the thumbnail (the buttons show under the pointer: on a busy machine the first click may come
// before they do, and a person clicks again); the editor window once it shows.
// The recording's thumbnail once it has slid into its place: the same geometry for a while.
std::optional<X11Window> settledThumbnail(AppProcess& app)
{
    std::optional<X11Window> thumbnail;
    QRect place;
    QElapsedTimer still;
    Desktop::waitUntil([&] {
        thumbnail = recordingThumbnail(app);
        if (!thumbnail)
            return true;
        if (thumbnail->geometry != place || !still.isValid()) {
            place = thumbnail->geometry;
            still.start();
        }
        return still.elapsed() >= 400;
    }, 20000);
    return thumbnail;
}

std::optional<X11Window> editFromThumbnail(AppProcess& app)
{
    std::optional<X11Window> thumbnail;
    for (int attempt = 0; attempt < 3 && (thumbnail = settledThumbnail(app)); ++attempt) {
        const QPoint centre = thumbnail->geometry.center();
        const QRect edit = VideoThumbnailView::actionButtonFrame(1, thumbnail->geometry.size())
                               .translated(thumbnail->geometry.topLeft());
        // Away from the thumbnail its buttons fade out; what stands there once nothing changes (windows that
        // were over it gone as well) is the picture to tell the buttons from.
        Desktop::xdotool({"mousemove", "0", "0"});
        QImage before;
        Desktop::waitUntil([&] {
            const QImage now = Desktop::screenshot().copy(edit);
            const bool settled = now == before;
            before = now;
            return settled;
        }, 20000);
        Desktop::xdotool({"mousemove", QString::number(centre.x() - 30), QString::number(centre.y() - 30)});
        Desktop::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        // The row fades in under the pointer: the button has changed and stopped changing.
        QImage previous;
        Desktop::waitUntil([&] {
            const QImage now = Desktop::screenshot().copy(edit);
            const bool settled = now != before && now == previous;
            previous = now;
            return settled;
        }, 20000);
        Desktop::click(edit.center());
        Desktop::waitUntil([&] { return !recordingThumbnail(app); }, 3000);
    }
    return app.waitForWindowTitled("Video Editor", 15000);
}

struct NoExports : VideoExporting
{
    QCoro::Task<VideoEditResult> exportMovie(VideoEditSource, VideoEditState, std::shared_ptr<MovieConversionControl>,
                                             KeepCheck) override
    {
        throw std::logic_error("the layout probe converts nothing");
        co_return {};
    }
};

// Where the application's editor window of this size shows the widgets of these names: the same window, built
// here over a recording of the same size and sound, laid out at that size.
QList<QRect> placesIn(const X11Window& editor, QSize movie, bool withSound, double duration, const QStringList& names)
{
    VideoEditorSessionStore store;
    RecordingAlerts alerts;
    NoExports exporter;
    VideoEditorSceneController controller(store, exporter, alerts, {});
    VideoEditorWindow window(store, controller);
    VideoEditSource source;
    source.originalPath = QStringLiteral("/probe.mov");
    source.duration = duration;
    source.hasAudio = withSound;
    source.sourceSize = {double(movie.width()), double(movie.height())};
    store.present(source, [](const RecordingResult&) {});
    window.syncWithStore();
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(editor.geometry.size());
    window.show();
    window.layout()->activate();
    QList<QRect> places;
    for (const QString& name : names) {
        const auto* widget = window.findChild<QWidget*>(name);
        places << (widget ? QRect(editor.geometry.topLeft() + widget->mapTo(&window, QPoint(0, 0)), widget->size()) : QRect());
    }
    return places;
}

// Where the editor shows its Width and Height fields.
std::pair<QRect, QRect> sizeFields(const X11Window& editor, QSize movie, bool withSound, double duration)
{
    const QList<QRect> places = placesIn(editor, movie, withSound, duration,
                                         {QStringLiteral("videoWidthField"), QStringLiteral("videoHeightField")});
    return {places[0], places[1]};
}

// The digits a field shows, read off the screen.
QString digitsIn(const QRect& field)
{
    QString text = Desktop::readText(Desktop::screenshot().copy(field.adjusted(2, 2, -2, -2)), 3);
    text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return text;
}

// The edited movie keeps the recording's sound where a sound server is installed, and that sound lies at the same
// time whether a player follows the movie's edit lists or not: the encoder's priming plays in place of its first
// samples rather than being skipped by an edit list.
TEST(VideoEditorX11Test, EditFromTheThumbnailTrimsAndConvertsIntoAnEditedMovie)
{
    std::optional<PrivateSoundServer> server;
    if (PrivateSoundServer::isInstalled()) {
        server.emplace(440);
        const QString serverFailure = server->start();
        ASSERT_TRUE(serverFailure.isEmpty()) << serverFailure.toStdString();
    }
    AppProcess app;
    if (server)
        app.environment().insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // About four seconds of the area.
    const QString original = recordOverPattern(app, QRect(200, 150, 1000, 650), area, 4000,
                                               server ? Microphone::on : Microphone::off);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    ASSERT_TRUE(slidIn(app)) << "the thumbnail slides into its slot";
    const QStringList recorded {QFileInfo(original).fileName()};
    const auto originalFacts = probe(original);
    ASSERT_TRUE(originalFacts);

    // Edit opens the editor with its trimming handles out.
    const std::optional<X11Window> editor = editFromThumbnail(app);
    if (!editor) {
        OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-app-missing"));
        for (const X11Window& w : app.windows())
            std::cerr << "window " << w.title.toStdString() << " " << w.geometry.width() << "x" << w.geometry.height() << "\n";
    }
    ASSERT_TRUE(editor) << app.log().toStdString();
    const std::optional<std::pair<QPoint, QPoint>> handles = waitForTrimHandles(app, 15000);
    ASSERT_TRUE(handles) << "the trimming handles show";
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-app-en"));

    // A fifth off each end by mouse, then the end a second further back by keyboard; Return confirms.
    const int span = handles->second.x() - handles->first.x();
    ASSERT_TRUE(OverlayX11Session::dragSlowly(handles->first, handles->first + QPoint(span / 5, 0)));
    Desktop::pause(300);
    ASSERT_TRUE(OverlayX11Session::dragSlowly(handles->second, handles->second - QPoint(span / 5, 0)));
    Desktop::pause(300);
    Desktop::key(QStringLiteral("shift+Left"));
    Desktop::pause(300);
    Desktop::key(QStringLiteral("Return"));
    Desktop::pause(500);
    // Return again converts.
    Desktop::key(QStringLiteral("Return"));
    const QString edited = QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 120000))
        << movies(app).join('|').toStdString() << "\n" << app.log().toStdString();

    const auto editedFacts = probe(edited);
    ASSERT_TRUE(editedFacts);
    EXPECT_EQ(editedFacts->second, originalFacts->second) << "the size is kept";
    EXPECT_NEAR(editedFacts->first, originalFacts->first * 0.6 - 1.0, 0.5) << "of " << originalFacts->first;
    // The picture starts with the movie, as the sound does, in players that follow edit lists and in those that
    // ignore them: a first frame two frames into the file would play the sound 67 ms early in the latter.
    QStringList tracks {QStringLiteral("video")};
    if (server)
        tracks << QStringLiteral("audio");
    for (const MovieProbe::EditLists editLists : {MovieProbe::EditLists::followed, MovieProbe::EditLists::ignored}) {
        const QJsonObject description = MovieProbe::describe(edited, editLists);
        for (const QString& track : tracks) {
            // A track without a start reads as -1.
            EXPECT_NEAR(MovieProbe::stream(description, track).value("start_time").toString("-1").toDouble(), 0.0, 0.001)
                << track.toStdString() << (editLists == MovieProbe::EditLists::ignored ? ", edit lists ignored" : "");
        }
    }
    if (server) {
        // The microphone's 440 Hz tone, as ffmpeg plays it and as a player hears it that ignores edit lists: the
        // same samples from the first on. A track that relied on its edit list would be 23 ms (10.2 periods) apart.
        const std::vector<float> followed = MovieProbe::audioSamples(edited);
        const std::vector<float> ignored = MovieProbe::audioSamples(edited, MovieProbe::EditLists::ignored);
        ASSERT_GE(followed.size(), 44100u) << "the edited movie has sound";
        ASSERT_GE(ignored.size(), 44100u);
        double largest = 0;
        for (std::size_t i = 0; i < 44100; ++i)
            largest = std::max(largest, double(std::abs(followed[i] - ignored[i])));
        EXPECT_LT(largest, 0.01) << "the sound depends on the edit list";
        EXPECT_GT(MovieProbe::rootMeanSquare(followed), 0.05) << "the tone is heard";
    }
    // The editor closed and the edited movie shows as the recording thumbnail.
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.waitForWindowTitled("Video Editor", 100); }));
    EXPECT_TRUE(Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000));
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-app-routed"));
    // The recording is as it was, and nothing else is beside it.
    QStringList expected {recorded.first(), QFileInfo(edited).fileName()};
    expected.sort();
    EXPECT_EQ(movies(app), expected);
    EXPECT_EQ(QDir(app.desktopDir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The session ends while an edited movie is being converted: the export is cancelled and nothing of it is left
// beside the recording, neither a half-written movie nor its hidden working file.
TEST(VideoEditorX11Test, EndingTheSessionDuringAnExportLeavesOnlyTheRecording)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A large area for several seconds, so that converting it takes a while.
    const QString original = recordOverPattern(app, QRect(100, 100, 1700, 950), QRect(120, 120, 1600, 900), 8000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const QStringList recorded {QFileInfo(original).fileName()};

    const std::optional<X11Window> editor = editFromThumbnail(app);
    if (!editor)
        OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-quit-missing"));
    ASSERT_TRUE(editor) << app.log().toStdString();
    // A large movie takes a while to load.
    const bool handlesShown = waitForTrimHandles(app, 40000).has_value();
    if (!handlesShown)
        OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-quit-no-handles"));
    ASSERT_TRUE(handlesShown) << app.log().toStdString();
    // Return confirms the whole movie, Return again converts; the working file shows once the export runs.
    Desktop::key(QStringLiteral("Return"));
    Desktop::pause(500);
    Desktop::key(QStringLiteral("Return"));
    const auto everything = [&] { return QDir(app.desktopDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    ASSERT_TRUE(Desktop::waitUntil([&] { return everything().size() > 1; }, 20000))
        << everything().join('|').toStdString() << "\n" << app.log().toStdString();
    ASSERT_EQ(movies(app), recorded) << "the export was still under way";

    ASSERT_TRUE(app.terminate()) << app.log().toStdString();
    EXPECT_FALSE(app.crashed());
    EXPECT_EQ(everything(), recorded) << "only the recording is left";
}

// A person records an area of 540 x 470, opens the editor and, with the trimming handles still out, types a width
// of 300 and presses Return: the height follows the recording's aspect ratio and the handles stay out for their
// own Return. Then a width of 270, typed digit by digit, with Return: the converted movie has that size, and the
// application is still there afterwards (reading back movies of such widths used to overrun the pictures it
// decoded them into).
TEST(VideoEditorX11Test, ATypedWidthIsTakenWholeAndTheHeightFollows)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString original = recordOverPattern(app, QRect(200, 150, 1000, 650), QRect(401, 301, 540, 470), 2000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const auto originalFacts = probe(original);
    ASSERT_TRUE(originalFacts);
    ASSERT_EQ(originalFacts->second, QSize(540, 470));

    const std::optional<X11Window> editor = editFromThumbnail(app);
    ASSERT_TRUE(editor) << app.log().toStdString();
    const auto [widthField, heightField] = sizeFields(*editor, originalFacts->second, false, originalFacts->first);
    ASSERT_FALSE(widthField.isEmpty());
    EXPECT_EQ(digitsIn(widthField), "540");

    // The trimming handles open by themselves. Return in the Width field applies the width typed there, and only
    // that; Return once more is the handles' own and keeps the whole recording.
    ASSERT_TRUE(waitForTrimHandles(app, 15000));
    Desktop::click(widthField.center());
    Desktop::key(QStringLiteral("ctrl+a"));
    Desktop::type(QStringLiteral("300"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return digitsIn(widthField) == "300"; }, 5000)) << digitsIn(widthField).toStdString();
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return digitsIn(heightField) == "260"; }, 5000))
        << digitsIn(heightField).toStdString() << " " << digitsIn(widthField).toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-width-while-trimming"));
    EXPECT_TRUE(trimHandles(editor->geometry)) << "the handles are still out";
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !trimHandles(editor->geometry); }, 5000));
    EXPECT_TRUE(Desktop::waitUntil([&] { return digitsIn(widthField) == "300" && digitsIn(heightField) == "260"; }, 5000))
        << digitsIn(widthField).toStdString() << " x " << digitsIn(heightField).toStdString();

    Desktop::click(widthField.center());
    Desktop::key(QStringLiteral("ctrl+a"));
    Desktop::type(QStringLiteral("270"));
    // What is typed stays as typed until the field is left.
    EXPECT_TRUE(Desktop::waitUntil([&] { return digitsIn(widthField) == "270"; }, 5000)) << digitsIn(widthField).toStdString();
    EXPECT_EQ(digitsIn(heightField), "260");
    // Return applies the typed width (and converts only when pressed again).
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return digitsIn(heightField) == "234"; }, 5000))
        << digitsIn(heightField).toStdString() << " " << digitsIn(widthField).toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-typed-width"));
    EXPECT_EQ(digitsIn(widthField), "270");

    // Return converts.
    Desktop::key(QStringLiteral("Return"));
    const QString edited = QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 120000)) << app.log().toStdString();
    const auto editedFacts = probe(edited);
    ASSERT_TRUE(editedFacts);
    EXPECT_EQ(editedFacts->second, QSize(270, 234));
    // The edited movie shows as the recording thumbnail, its poster read back from the file.
    EXPECT_TRUE(Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000));
    EXPECT_TRUE(app.isRunning()) << app.log().toStdString();
}

// Every file on the person's Desktop, hidden ones (a convert's working file) included.
QStringList desktopFiles(const AppProcess& app)
{
    return QDir(app.desktopDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString editedPathOf(const QString& original)
{
    return QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
}

// Edit on the thumbnail, Return keeps the whole movie, Return converts; the editor once its working file shows.
std::optional<X11Window> convertFromTheThumbnail(AppProcess& app)
{
    if (!editFromThumbnail(app))
        return std::nullopt;
    // A large movie takes a while to load.
    if (!waitForTrimHandles(app, 40000))
        return std::nullopt;
    const std::optional<X11Window> editor = app.waitForWindowTitled("Video Editor", 1000);
    if (!editor)
        return std::nullopt;
    Desktop::key(QStringLiteral("Return"));
    if (!Desktop::waitUntil([&] { return !trimHandles(editor->geometry); }, 5000))
        return std::nullopt;
    const qsizetype files = desktopFiles(app).size();
    Desktop::key(QStringLiteral("Return"));
    if (!Desktop::waitUntil([&] { return desktopFiles(app).size() > files; }, 20000))
        return std::nullopt;
    return editor;
}

void closeThroughTheWindowManager(const X11Window& editor)
{
    Desktop::xdotool({"windowactivate", "--sync", QString::number(editor.id)});
    Desktop::key(QStringLiteral("alt+F4"));
}

// Answers the question with `keys` (space-separated); whether it closed.
bool answerQuestion(const X11Window& asked, const QString& keys)
{
    Desktop::xdotool({"windowactivate", "--sync", QString::number(asked.id)});
    for (const QString& key : keys.split(QLatin1Char(' ')))
        Desktop::key(key);
    return Desktop::waitUntil([&] { return !X11Windows::refreshed(asked.id).viewable; });
}

const QString stopQuestion = QStringLiteral("Stop converting the movie?");

// A person converts an edit of a long recording and, while it converts, closes the editor: the editor asks.
// Keep Converting lets the convert finish and write its movie; Stop and Discard ends the edit and leaves nothing
// of it. Cancel, pressed while converting, stops the convert and keeps the editor open.
TEST(VideoEditorX11Test, ClosingOrCancellingDuringAConvertKeepsOrStopsItAsAsked)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A large area for several seconds, so that converting it takes a while.
    const QString original = recordOverPattern(app, QRect(100, 100, 1700, 950), QRect(120, 120, 1600, 900), 8000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const QStringList recorded {QFileInfo(original).fileName()};
    const auto originalFacts = probe(original);
    ASSERT_TRUE(originalFacts);
    const auto everything = [&] { return desktopFiles(app); };
    const QString& question = stopQuestion;

    // Closed while converting, Keep Converting: the edited movie is written whole.
    std::optional<X11Window> editor = convertFromTheThumbnail(app);
    ASSERT_TRUE(editor) << everything().join('|').toStdString() << "\n" << app.log().toStdString();
    closeThroughTheWindowManager(*editor);
    std::optional<X11Window> asked = app.waitForWindowTitled(question);
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-close-while-converting"));
    ASSERT_TRUE(asked) << "the close asks first\n" << everything().join('|').toStdString() << app.log().toStdString();
    ASSERT_TRUE(answerQuestion(*asked, QStringLiteral("Return")));
    const QString edited = editedPathOf(original);
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 180000)) << app.log().toStdString();
    const auto editedFacts = probe(edited);
    ASSERT_TRUE(editedFacts);
    EXPECT_NEAR(editedFacts->first, originalFacts->first, 0.5) << "the whole movie";
    EXPECT_EQ(editedFacts->second, originalFacts->second);
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.waitForWindowTitled("Video Editor", 100); }))
        << "the editor closes once its movie is written";
    QStringList kept {recorded.first(), QFileInfo(edited).fileName()};
    kept.sort();
    ASSERT_TRUE(Desktop::waitUntil([&] { return everything() == kept; })) << everything().join('|').toStdString();

    // Cancel while converting: the convert stops, nothing of it is left, and the editor stays for another try.
    editor = convertFromTheThumbnail(app);
    ASSERT_TRUE(editor) << everything().join('|').toStdString() << "\n" << app.log().toStdString();
    const QList<QRect> buttons = placesIn(*editor, originalFacts->second, true, originalFacts->first,
                                          {QStringLiteral("videoCancelButton"), QStringLiteral("videoConvertButton")});
    ASSERT_FALSE(buttons[0].isEmpty());
    Desktop::click(buttons[0].center());
    EXPECT_TRUE(Desktop::waitUntil([&] { return everything() == kept; })) << everything().join('|').toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-cancelled-convert"));
    EXPECT_TRUE(X11Windows::refreshed(editor->id).viewable) << "the editor stays";

    // Converted again and closed while converting, Stop and Discard: the editor closes and nothing of it is left.
    const qsizetype files = everything().size();
    Desktop::click(buttons[1].center());
    ASSERT_TRUE(Desktop::waitUntil([&] { return everything().size() > files; }, 20000)) << app.log().toStdString();
    closeThroughTheWindowManager(*editor);
    asked = app.waitForWindowTitled(question);
    ASSERT_TRUE(asked) << app.log().toStdString();
    ASSERT_TRUE(answerQuestion(*asked, QStringLiteral("Tab space")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(editor->id).viewable; })) << "the editor closes";
    EXPECT_TRUE(Desktop::waitUntil([&] { return everything() == kept; })) << everything().join('|').toStdString();
    EXPECT_TRUE(app.isRunning()) << app.log().toStdString();
}

// A person closes the editor while it converts and leaves the question open until the convert is done: the movie
// waits for the answer, neither taking its name nor showing its thumbnail. Keep Converting then gives the edited
// movie and its thumbnail; the edited movie, edited and converted in turn, closed and left asked as long, with Stop
// and Discard, leaves nothing.
TEST(VideoEditorX11Test, TheConvertedMovieWaitsForTheAnswerToAClose)
{
    AppProcess app;
    // The log says when the converted movie starts waiting.
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.capture.info=true"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A large area for several seconds, so that converting it takes a while.
    const QString original = recordOverPattern(app, QRect(100, 100, 1700, 950), QRect(120, 120, 1600, 900), 8000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const QString held = QStringLiteral("the converted movie waits for the answer");
    const QString edited = editedPathOf(original);

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Keep Converting" : "Stop and Discard");
        const QStringList before = desktopFiles(app);
        const qsizetype moviesBefore = movies(app).size();
        const std::optional<X11Window> editor = convertFromTheThumbnail(app);
        ASSERT_TRUE(editor) << desktopFiles(app).join('|').toStdString() << "\n" << app.log().toStdString();
        closeThroughTheWindowManager(*editor);
        const std::optional<X11Window> asked = app.waitForWindowTitled(stopQuestion);
        ASSERT_TRUE(asked) << "the close asks first\n" << app.log().toStdString();

        // The convert ends while the question is up.
        const qsizetype heldBefore = app.log().count(held);
        const auto newMovies = [&] { return movies(app).size() > moviesBefore; };
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.log().count(held) > heldBefore || newMovies(); }, 180000))
            << app.log().toStdString();
        OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-held-movie"));
        EXPECT_FALSE(newMovies()) << "the movie waits for the answer: " << movies(app).join('|').toStdString();
        EXPECT_FALSE(recordingThumbnail(app)) << "no thumbnail comes up";
        EXPECT_TRUE(X11Windows::refreshed(asked->id).viewable) << "the question stays";
        EXPECT_TRUE(X11Windows::refreshed(editor->id).viewable) << "the editor stays";

        ASSERT_TRUE(answerQuestion(*asked, keep ? QStringLiteral("Return") : QStringLiteral("Tab space")));
        EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(editor->id).viewable; })) << "the editor closes";
        if (keep) {
            EXPECT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); })) << desktopFiles(app).join('|').toStdString();
            EXPECT_TRUE(Desktop::waitUntil([&] { return recordingThumbnail(app).has_value(); }, 20000))
                << "the edited movie's thumbnail";
            EXPECT_TRUE(probe(edited)) << "the edited movie plays";
        } else {
            EXPECT_TRUE(Desktop::waitUntil([&] { return desktopFiles(app) == before; }))
                << desktopFiles(app).join('|').toStdString();
            EXPECT_FALSE(recordingThumbnail(app));
        }
    }
    EXPECT_TRUE(app.isRunning()) << app.log().toStdString();
}

// A person quits (the session ends) while the question of a close holds the converted movie: nothing of the edit
// is left beside the recording.
TEST(VideoEditorX11Test, QuittingWhileTheQuestionHoldsTheMovieLeavesNothing)
{
    AppProcess app;
    // The log says when the converted movie starts waiting.
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.capture.info=true"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A large area for several seconds, so that converting it takes a while.
    const QString original = recordOverPattern(app, QRect(100, 100, 1700, 950), QRect(120, 120, 1600, 900), 8000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const QStringList recorded = desktopFiles(app);
    const std::optional<X11Window> editor = convertFromTheThumbnail(app);
    ASSERT_TRUE(editor) << desktopFiles(app).join('|').toStdString() << "\n" << app.log().toStdString();
    closeThroughTheWindowManager(*editor);
    ASSERT_TRUE(app.waitForWindowTitled(stopQuestion)) << app.log().toStdString();
    const qsizetype moviesBefore = movies(app).size();
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return app.log().contains(QStringLiteral("the converted movie waits for the answer")) || movies(app).size() > moviesBefore;
    }, 180000)) << desktopFiles(app).join('|').toStdString() << "\n" << app.log().toStdString();

    ASSERT_TRUE(app.terminate()) << app.log().toStdString();
    EXPECT_FALSE(app.crashed());
    EXPECT_TRUE(desktopFiles(app) == recorded) << "only the recording is left: " << desktopFiles(app).join('|').toStdString();
}

// A time as the editor writes it: minutes, seconds and tenths, the tenths rounded down.
QString editorTime(int frames)
{
    const int tenths = frames * 10 / 30;
    return QString::asprintf("%02d:%02d.%d", tenths / 600, tenths % 600 / 10, tenths % 10);
}

// The contrast of the darkest pixel of `label` against its most common one (the background), as the WCAG ratio:
// 1 for nothing to see, 4.5 and above for text that reads well.
double textContrast(const QImage& label)
{
    QHash<QRgb, int> counts;
    QRgb darkest = qRgb(255, 255, 255);
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QRgb pixel = label.pixel(x, y);
            ++counts[pixel];
            if (luminance(pixel) < luminance(darkest))
                darkest = pixel;
        }
    QRgb background = darkest;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    const double a = luminance(background), b = luminance(darkest);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A person records, opens the editor and reads it: the Range, the Duration and the player's time give the movie's
// whole length (to the end of its last frame), in text as readable as the rest of the window. Moving the start
// handle by frames changes the Range at once, before OK. The converted movie keeps every frame of the range, and
// its thumbnail gives its length in whole seconds.
TEST(VideoEditorX11Test, TheLabelsTheExportAndItsThumbnailGiveTheWholeLength)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString original = recordOverPattern(app, QRect(200, 150, 1000, 650), QRect(401, 301, 320, 240), 2500);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    // The movie's length in frames, as a player reads it from the file.
    const QJsonObject video = MovieProbe::stream(MovieProbe::describe(original), QStringLiteral("video"));
    const int frames = int(std::lround(video.value("duration").toString().toDouble() * 30));
    ASSERT_GE(frames, 60) << "a recording of two seconds and more";

    const std::optional<X11Window> editor = editFromThumbnail(app);
    ASSERT_TRUE(editor) << app.log().toStdString();
    ASSERT_TRUE(waitForTrimHandles(app, 15000));
    const auto shows = [&](const QString& text) {
        return Desktop::waitUntil([&] { return AccessibleWindows::texts(app.pid(), "Video Editor").contains(text); }, 5000);
    };
    const auto said = [&] { return AccessibleWindows::texts(app.pid(), "Video Editor").join(" | ").toStdString(); };
    EXPECT_TRUE(shows("Range: 00:00.0 - " + editorTime(frames))) << said();
    EXPECT_TRUE(shows("Duration: " + editorTime(frames))) << said();

    // The labels read as text, not as something switched off.
    const QList<QRect> labels = placesIn(*editor, QSize(320, 240), false, frames / 30.0,
                                         {"videoRangeText", "videoDurationText", "videoSizeEstimate"});
    const QImage screen = Desktop::screenshot();
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-labels"));
    for (const QRect& label : labels)
        EXPECT_GE(label.isEmpty() ? 0.0 : textContrast(screen.copy(label)), 4.5) << label.x() << "," << label.y();

    // The start handle a few frames on, so that whole seconds are left: the Range follows each press, before OK.
    const int skipped = frames % 30 == 0 ? 30 : frames % 30;
    const int kept = frames - skipped;
    for (int i = 0; i < skipped; ++i)
        Desktop::key(QStringLiteral("Right"));
    EXPECT_TRUE(shows("Range: " + editorTime(skipped) + " - " + editorTime(frames))) << said();
    EXPECT_TRUE(shows("Duration: " + editorTime(kept))) << said();
    // Read off the screen, which a busy machine may be repainting at that moment.
    ASSERT_TRUE(Desktop::waitUntil([&] { return trimHandles(editor->geometry).has_value(); }, 5000))
        << "the handles are still out";
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !trimHandles(editor->geometry); }, 5000));
    // The player under the picture agrees on the length.
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QStringList texts = AccessibleWindows::texts(app.pid(), "Video Editor");
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.endsWith(" / " + editorTime(frames)); });
    }, 5000)) << said();

    // Return converts: every frame from the handle to the end, in whole seconds.
    Desktop::key(QStringLiteral("Return"));
    const QString edited = QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 120000)) << app.log().toStdString();
    EXPECT_EQ(MovieProbe::decodedVideoFrames(edited), kept);
    std::optional<X11Window> thumbnail;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (thumbnail = recordingThumbnail(app)).has_value(); }, 20000));
    ASSERT_TRUE(slidIn(app));
    thumbnail = recordingThumbnail(app);
    ASSERT_TRUE(thumbnail);
    const QImage badge = Desktop::screenshot(QRect(thumbnail->geometry.topLeft() + QPoint(8, 8), QSize(70, 28)));
    const QString badgeText = Desktop::readText(badge.scaled(badge.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EXPECT_TRUE(badgeText.contains(QString::asprintf("00:%02d", kept / 30))) << badgeText.toStdString();
}

// A person records an area with the microphone, opens the editor and reads the trim row: while the handles are out
// it says how to move them, once OK'd how to bring them back, and the Range and the Duration agree wherever the
// handles stop. In the open Dimensions list Return chooses 480p and converts nothing; Mute, then Return, converts:
// the edited movie is 480p and silent.
TEST(VideoEditorX11Test, ReturnInTheDimensionsListOnlyChoosesAndTheTrimRowAddsUp)
{
    if (!MovieProbe::isInstalled() || !PrivateSoundServer::isInstalled())
        GTEST_SKIP() << "ffmpeg and pulseaudio are needed (Debian packages ffmpeg, pulseaudio)";
    PrivateSoundServer server(440);
    const QString serverFailure = server.start();
    ASSERT_TRUE(serverFailure.isEmpty()) << serverFailure.toStdString();
    AppProcess app;
    app.environment().insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    // Recorded with the toolbar's microphone switch on.
    const QString original = recordOverPattern(app, QRect(200, 150, 1000, 650), area, 2500, Microphone::on);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    const QJsonObject description = MovieProbe::describe(original);
    ASSERT_FALSE(MovieProbe::stream(description, QStringLiteral("audio")).isEmpty()) << "the recording has sound";
    const int frames = int(std::lround(MovieProbe::stream(description, QStringLiteral("video")).value("duration").toString().toDouble() * 30));
    const QSize size(MovieProbe::stream(description, QStringLiteral("video")).value("width").toInt(),
                     MovieProbe::stream(description, QStringLiteral("video")).value("height").toInt());

    const std::optional<X11Window> editor = editFromThumbnail(app);
    ASSERT_TRUE(editor) << app.log().toStdString();
    ASSERT_TRUE(waitForTrimHandles(app, 15000));
    const auto texts = [&] { return AccessibleWindows::texts(app.pid(), "Video Editor"); };
    const auto shows = [&](const QString& text) { return Desktop::waitUntil([&] { return texts().contains(text); }, 5000); };
    const auto said = [&] { return texts().join(" | ").toStdString(); };
    const QString dragHint = QStringLiteral("Drag the handles below the picture to choose the part to keep, or move the "
                                            "chosen handle with Left and Right.");
    const QString trimHint = QStringLiteral("Choose Trim… to change the part to keep.");
    EXPECT_TRUE(shows(dragHint)) << said();

    // The start a frame on, the end back to a frame whose time is whole tenths: the Range reads 00:00.0 to that
    // end, and the Duration is the same.
    Desktop::key(QStringLiteral("Right"));
    Desktop::key(QStringLiteral("Down"));
    const int back = frames % 3;
    for (int i = 0; i < back; ++i)
        Desktop::key(QStringLiteral("Left"));
    const QString end = QString::asprintf("%02d:%02d.%d", (frames - back) / 3 / 600, (frames - back) / 3 % 600 / 10,
                                          (frames - back) / 3 % 10);
    EXPECT_TRUE(shows("Range: 00:00.0 - " + end)) << said();
    EXPECT_TRUE(shows("Duration: " + end)) << said();
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !trimHandles(editor->geometry); }, 5000));
    EXPECT_TRUE(shows(trimHint)) << said();
    EXPECT_FALSE(texts().contains(dragHint)) << "the handles have gone";

    // Return in the open list takes the row it is on, and nothing is converted.
    // Where the window stands now that it has been fitted to the screen.
    const X11Window shown = X11Windows::refreshed(editor->id);
    const QList<QRect> places = placesIn(shown, size, true, frames / 30.0,
                                         {QStringLiteral("videoDimensionsPicker"), QStringLiteral("videoAudioMode Mute")});
    ASSERT_FALSE(places[0].isEmpty());
    // The open list is a window of its own that drops from the picker.
    const auto openList = [&] {
        return app.windows([&](const X11Window& w) {
            return w.overrideRedirect && w.geometry.left() <= places[0].left() + 4 && w.geometry.right() >= places[0].right() - 4
                && w.geometry.height() > places[0].height() && w.geometry.intersects(places[0].adjusted(0, -200, 0, 200));
        });
    };
    ASSERT_TRUE(openList().isEmpty());
    Desktop::click(places[0].center());
    ASSERT_TRUE(Desktop::waitUntil([&] { return !openList().isEmpty(); })) << "the list opens";
    for (int i = 0; i < 4; ++i)
        Desktop::key(QStringLiteral("Down"));
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return openList().isEmpty(); })) << "Return closes the list";
    // 480 pixels along the longer side, the other rounded and then made even.
    const QSize small = QSize(480, int(std::lround(480.0 * size.height() / size.width())) & ~1);
    EXPECT_TRUE(shows(QStringLiteral("%1 x %2 (480p)").arg(small.width()).arg(small.height()))) << said();
    const auto everything = [&] { return QDir(app.desktopDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    EXPECT_FALSE(Desktop::waitUntil([&] { return everything().size() > 1; }, 3000))
        << "nothing is converted: " << everything().join('|').toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !AccessibleWindows::shows(app.pid(), QStringLiteral("Converting…")); }));

    // Mute, then Return converts what is shown.
    ASSERT_FALSE(places[1].isEmpty());
    // On its round button: a radio button takes clicks on its button and title only.
    Desktop::click(QPoint(places[1].left() + 8, places[1].center().y()));
    Desktop::key(QStringLiteral("Return"));
    const QString edited = QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 120000)) << app.log().toStdString();
    const QJsonObject written = MovieProbe::describe(edited);
    const QJsonObject video = MovieProbe::stream(written, QStringLiteral("video"));
    EXPECT_EQ(QSize(video.value("width").toInt(), video.value("height").toInt()), small);
    EXPECT_TRUE(MovieProbe::stream(written, QStringLiteral("audio")).isEmpty()) << "Mute leaves no sound";
    EXPECT_EQ(everything().size(), 2) << everything().join('|').toStdString();
}

bool nearlyGrey(QRgb p)
{
    return std::abs(qRed(p) - 0x5a) < 12 && std::abs(qGreen(p) - 0x5a) < 12 && std::abs(qBlue(p) - 0x5a) < 12;
}

bool nearlyWhite(QRgb p)
{
    return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235;
}

// The converting progress bar on `screen` inside `within`: the row of its grey trough, from the bar's left end to its
// right (the trough's empty part ends there: a run of at least 100 grey pixels); an empty line when there is none.
QLine progressBar(const QImage& screen, const QRect& within)
{
    for (int y = within.top(); y <= within.bottom(); ++y) {
        int run = 0;
        for (int x = within.left(); x <= within.right() + 1; ++x) {
            if (x <= within.right() && nearlyGrey(screen.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run >= 100 && run <= VideoPreviewPane::progressWidth)
                return QLine(x - VideoPreviewPane::progressWidth, y, x - 1, y);
            run = 0;
        }
    }
    return {};
}

// How much of the bar is filled: the share of its pixels that are white.
double filledShare(const QImage& screen, const QLine& bar)
{
    int filled = 0;
    for (int x = bar.x1(); x <= bar.x2(); ++x)
        filled += nearlyWhite(screen.pixel(x, bar.y1())) ? 1 : 0;
    return double(filled) / std::max(1, bar.dx() + 1);
}

// A person converts a long recording and watches the bar under "Converting…": it fills as the convert goes on, before
// the edited movie is there.
TEST(VideoEditorX11Test, TheBarShowsTheConvertsProgress)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString original = recordOverPattern(app, QRect(100, 100, 1700, 950), QRect(120, 120, 1600, 900), 8000);
    ASSERT_FALSE(original.isEmpty()) << app.log().toStdString();
    ASSERT_TRUE(editFromThumbnail(app)) << app.log().toStdString();
    ASSERT_TRUE(waitForTrimHandles(app, 40000));
    const std::optional<X11Window> editor = app.waitForWindowTitled("Video Editor", 1000);
    ASSERT_TRUE(editor);
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !trimHandles(editor->geometry); }, 5000));
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Converting…")); }, 20000));

    const QString edited = QFileInfo(original).absolutePath() + QLatin1Char('/') + QFileInfo(original).completeBaseName()
        + QStringLiteral(" Edited.mov");
    const QRect window = X11Windows::refreshed(editor->id).geometry;
    QLine bar;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !(bar = progressBar(Desktop::screenshot(), window)).isNull(); }, 10000))
        << "the bar shows";
    double shown = 0;
    const bool filling = Desktop::waitUntil([&] {
        shown = filledShare(Desktop::screenshot(), bar);
        return (shown > 0.05 && !QFile::exists(edited)) || QFile::exists(edited);
    }, 120000);
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-progress"));
    EXPECT_TRUE(filling && shown > 0.05 && !QFile::exists(edited)) << "filled " << shown;
    EXPECT_TRUE(Desktop::waitUntil([&] { return QFile::exists(edited); }, 120000)) << app.log().toStdString();
}

// A plain window of `colour` that another program shows above the others.
std::unique_ptr<X11PatternWindow> plainWindow(const QRect& geometry, const QColor& colour)
{
    X11PatternWindow::Options options;
    options.geometry = geometry;
    options.overrideRedirect = true;
    QImage plain(geometry.size(), QImage::Format_RGB32);
    plain.fill(colour);
    auto window = std::make_unique<X11PatternWindow>(options, plain);
    return window->waitUntilShown() ? std::move(window) : nullptr;
}

bool looksLike(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40
        && std::abs(seen.blue() - wanted.blue()) < 40;
}

// How the second recording differs from the first, and how busy the machine is when it is edited.
struct SecondEditCase
{
    const char* name;
    QSize secondSize;  // the first is 360 x 200
    bool busy;         // every core busy while the second recording is edited
};

class VideoEditorSecondEditX11Test : public ::testing::TestWithParam<SecondEditCase>
{
};

// A person edits a recording of something red and, while the editor is open, records something blue and presses Edit
// on its thumbnail: before anything else is touched, the editor's picture is the blue recording's. Of another shape
// the editor takes another size for it; of the same size, on a busy machine, it only changes its picture.
TEST_P(VideoEditorSecondEditX11Test, ASecondEditShowsTheNewRecordingsPicture)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QRect beside(1500, 120, 400, 400);
    const QRect first(1521, 141, 360, 200), recorded(QPoint(1521, 141), GetParam().secondSize);
    const QColor red(200, 30, 30), blue(30, 60, 200);

    auto document = plainWindow(beside, red);
    ASSERT_TRUE(document);
    ASSERT_TRUE(recordArea(app, first, 1000)) << app.log().toStdString();
    document.reset();
    const std::optional<X11Window> editor = editFromThumbnail(app);
    ASSERT_TRUE(editor) << app.log().toStdString();
    ASSERT_TRUE(waitForTrimHandles(app, 15000));
    // The picture's middle, where the editor shows it.
    QSize movie = first.size();
    const auto pictureMiddle = [&] {
        const X11Window shown = X11Windows::refreshed(editor->id);
        return placesIn(shown, movie, false, 1.0, {QStringLiteral("videoPreviewSurface")}).first().center();
    };
    const auto pictureIs = [&](const QColor& colour) {
        return Desktop::waitUntil([&] { return looksLike(Desktop::screenshot().pixelColor(pictureMiddle()), colour); }, 10000);
    };
    ASSERT_FALSE(beside.intersects(X11Windows::refreshed(editor->id).geometry)) << "the recorded window stands beside the editor";
    ASSERT_TRUE(pictureIs(red)) << "the first recording shows";

    movie = recorded.size();
    document = plainWindow(beside, blue);
    ASSERT_TRUE(document);
    ASSERT_TRUE(recordArea(app, recorded, 1000)) << app.log().toStdString();
    document.reset();
    std::optional<CpuLoad> load;
    if (GetParam().busy)
        load.emplace();
    ASSERT_TRUE(editFromThumbnail(app)) << app.log().toStdString();
    const bool blueShown = pictureIs(blue);
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-second-edit-") + QLatin1String(GetParam().name));
    EXPECT_TRUE(blueShown) << "the second recording's picture; the editor shows "
                           << qPrintable(Desktop::screenshot().pixelColor(pictureMiddle()).name());
    EXPECT_TRUE(waitForTrimHandles(app, 15000));
    EXPECT_TRUE(pictureIs(blue)) << "with its handles out";
}

INSTANTIATE_TEST_SUITE_P(Recordings, VideoEditorSecondEditX11Test,
                         ::testing::Values(SecondEditCase {"OfAnotherShape", QSize(300, 300), false},
                                           SecondEditCase {"OfTheSameSizeOnABusyMachine", QSize(360, 200), true}),
                         [](const ::testing::TestParamInfo<SecondEditCase>& shown) { return std::string(shown.param.name); });

// The desktop's panels, when they reserve their strips, and its monitors.
struct PanelCase
{
    const char* name;
    bool topPanel;     // a 40-pixel bar along the top as well as the 30-pixel panel along the bottom
    bool whileOpen;    // the panels start while the editor is open, not before
    bool twoMonitors;  // the screen is two monitors side by side, each 960 x 1080
    bool mutter;       // mutter manages the windows, not openbox
};

// The window as the window manager shows it: its frame (the ancestor on the root window), else the window itself.
X11Window framed(uint32_t window)
{
    X11Window shown = X11Windows::refreshed(window);
    while (shown.id != 0 && !shown.parentIsRoot && shown.parent != 0)
        shown = X11Windows::refreshed(shown.parent);
    return shown;
}

class VideoEditorWorkAreaX11Test : public ::testing::TestWithParam<PanelCase>
{
};

// A recording taller than wide asks for an editor taller than the screen: the whole window, title bar and borders
// included, stays in the work area that the panels leave free, with Convert at its bottom in sight: with a bar along
// the top as well, when the panels reserve their strips only after the editor has opened (panels started with the
// session after the application), on two monitors, under openbox and under mutter.
TEST_P(VideoEditorWorkAreaX11Test, TheTallEditorStaysInTheWorkArea)
{
    MutterWindowManager mutter;
    if (GetParam().mutter) {
        ASSERT_TRUE(mutter.start()) << "mutter manages the session";
    }
    DesktopPanel bottom;
    DesktopPanel top(DesktopPanel::Edge::top, 40);
    const auto startPanels = [&] {
        ASSERT_TRUE(bottom.start()) << "the bottom panel reserves its strip";
        if (GetParam().topPanel) {
            ASSERT_TRUE(top.start()) << "the top bar reserves its strip";
        }
    };
    if (!GetParam().whileOpen) {
        ASSERT_NO_FATAL_FAILURE(startPanels());
    }
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // Away from the editor, which opens in the middle of the screen.
    const QSize movie(540, 900);
    ASSERT_FALSE(recordOverPattern(app, QRect(1060, 60, 800, 960), QRect(QPoint(1161, 101), movie), 1500).isEmpty())
        << app.log().toStdString();
    // The person then plugs in a second monitor (the screen splits in two while the application runs).
    const bool twoMonitors = GetParam().twoMonitors;
    if (twoMonitors) {
        ASSERT_NO_FATAL_FAILURE(SplitMonitors::split());
    }
    const auto joined = qScopeGuard([twoMonitors] {
        if (twoMonitors)
            SplitMonitors::join();
    });

    const std::optional<X11Window> editor = editFromThumbnail(app);
    ASSERT_TRUE(editor) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return framed(editor->id).id != editor->id; })) << "the window manager frames it";
    if (GetParam().whileOpen) {
        ASSERT_NO_FATAL_FAILURE(startPanels());
    }

    ASSERT_EQ(DesktopPanel::workArea(), GetParam().topPanel ? QRect(0, 40, 1920, 1010) : QRect(0, 0, 1920, 1050));
    // What the panels leave free of the monitor the editor shows on. With two, the panels follow the left one: the
    // right one is free whole, and a window manager may open the editor there.
    const QRect monitor = !GetParam().twoMonitors ? DesktopPanel::screen()
        : framed(editor->id).geometry.center().x() < 960 ? QRect(0, 0, 960, 1080) : QRect(960, 0, 960, 1080);
    QList<QRect> strips{bottom.reservedStrip()};
    if (GetParam().topPanel)
        strips << top.reservedStrip();
    ASSERT_FALSE(strips.contains(QRect())) << "each panel keeps its strip";
    const QRect workArea = DesktopPanel::freeArea(monitor, strips);
    QRect frame;
    const bool inside = Desktop::waitUntil([&] {
        const std::optional<QRect> shown = X11Windows::visibleFrame(editor->id);
        frame = shown.value_or(QRect());
        return shown && workArea.contains(*shown);
    });
    OverlayX11Session::saveScreenshot(QStringLiteral("video-editor-work-area-") + QLatin1String(GetParam().name));
    EXPECT_TRUE(inside) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                        << " beside a work area " << workArea.x() << "," << workArea.y() << " " << workArea.width() << "x"
                        << workArea.height();
    // As tall as the work area lets it be (the one announced for the whole screen, where the editor is placed), with
    // Convert inside it and the trimming handles showing.
    EXPECT_GE(frame.height(), DesktopPanel::workArea().height() - 40) << frame.height();
    const X11Window window = X11Windows::refreshed(editor->id);
    const QRect convert = placesIn(window, movie, false, 1.5, {QStringLiteral("videoConvertButton")}).first();
    EXPECT_TRUE(window.geometry.contains(convert) && workArea.contains(convert))
        << "Convert at " << convert.x() << "," << convert.y() << " " << convert.width() << "x" << convert.height();
    // mutter on a busy machine may take many seconds to put the window's new drawing on the screen (the handles are
    // out by then, as a screen reader finds).
    EXPECT_TRUE(waitForTrimHandles(app, 40000)) << window.geometry.width() << "x" << window.geometry.height();
}

INSTANTIATE_TEST_SUITE_P(Panels, VideoEditorWorkAreaX11Test,
                         ::testing::Values(PanelCase {"PanelBeforeTheEditor", false, false, false, false},
                                           PanelCase {"PanelWhileTheEditorIsOpen", false, true, false, false},
                                           PanelCase {"TopAndBottomPanelsBeforeTheEditor", true, false, false, false},
                                           PanelCase {"TwoMonitorsAndTwoPanelsWhileTheEditorIsOpen", true, true, true, false},
                                           PanelCase {"MutterTwoMonitorsAndTwoPanels", true, false, true, true}),
                         [](const ::testing::TestParamInfo<PanelCase>& shown) { return std::string(shown.param.name); });

}  // namespace VideoEditorX11
