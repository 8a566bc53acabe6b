// vellumix: links as a browser or a script sends them: `vellumix '<link>'` launched beside the running
// application, which carries the link out. What the tests check is what a person sees or finds: files on the
// Desktop, the clipboard, pins and their index, and the windows that ask or warn.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/ClipboardImage.h"
#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace LinksX11 {

using ImageDifference::firstColourDifference;

const QString pinFailed = QStringLiteral("Pin failed");
const QString unsupported = QStringLiteral("Unsupported URL");
const QString question = QStringLiteral("Allow this Vellumix action?");

// Gives bare file names, so callers join them to the Desktop folder before opening them.
QStringList desktopPNGs(const AppProcess& app)
{
    return QDir(app.desktopDir()).entryList({QStringLiteral("*.png")}, QDir::Files);
}

// A missing index, unreadable JSON and an index without pins all give an empty array. Tests can
// therefore poll this before the application has written anything, but an empty result alone does
// not tell those cases apart.
QJsonArray storedPins(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("pins")).toArray();
}

// A window titled `title` shows; a click gives it the focus, Return takes its default button (OK), and it goes.
bool dismiss(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> window = app.waitForWindowTitled(title);
    if (!window)
        return false;
    Desktop::click(window->geometry.center());
    Desktop::key(QStringLiteral("Return"));
    // Looks for the title among all windows, so it succeeds only when no window with that title is
    // left. Tests that raise the same warning twice rely on this: the second wait cannot be met by
    // the first box.
    return Desktop::waitUntil([&] {
        const QList<X11Window> shown = app.windows();
        return std::none_of(shown.begin(), shown.end(), [&](const X11Window& w) { return w.title == title; });
    });
}

// Each test gets an application process of its own, already running when the body starts. Tests
// that must prepare something before the start either override SetUp or use a plain TEST.
class LinksX11Test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()) << app.log().toStdString(); }

    // A patterned desk over the whole screen, so that captured pixels can be told apart.
    const X11PatternWindow& desk()
    {
        // Made on first use, so that tests which compare no pixels do without it. Later calls
        // return the same window.
        if (!m_desk) {
            X11PatternWindow::Options options;
            options.geometry = QRect(0, 0, 1920, 1080);
            // The window manager leaves an override-redirect window alone, without moving or
            // framing it, so a pattern pixel and the screen pixel at the same coordinates are the
            // same.
            options.overrideRedirect = true;
            m_desk = std::make_unique<X11PatternWindow>(options);
            // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
            // returns void.
            EXPECT_TRUE(m_desk->waitUntilShown());
        }
        return *m_desk;
    }

    AppProcess app;
    // Declared after `app`, so it is destroyed first; null until desk() is called.
    std::unique_ptr<X11PatternWindow> m_desk;
};

TEST_F(LinksX11Test, CaptureAreaWithSavePutsExactlyThoseScreenPixelsOnTheDesktop)
{
    // Cut from the pattern with the same numbers as the link's area, which works because the desk
    // starts at the screen's origin.
    const QImage expected = desk().pattern().copy(0, 0, 100, 50);
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=0&y=0&width=100&height=50&action=save")));
    // Waits for a file that decodes to the expected size, not just for a name in the folder, so
    // the pixel comparison below has a whole image to read.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QStringList written = desktopPNGs(app);
        return written.size() == 1 && QImage(QDir(app.desktopDir()).filePath(written.first())).size() == expected.size();
    })) << "written completely\n" << app.log().toStdString();
    const QStringList saved = desktopPNGs(app);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().startsWith(QStringLiteral("Screenshot "))) << saved.first().toStdString();
    const QImage image(QDir(app.desktopDir()).filePath(saved.first()));
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(firstColourDifference(image, expected), QString());
}

TEST_F(LinksX11Test, CaptureAreaPastTheScreensCornerSavesThePartOnTheScreen)
{
    // The link asks for 400x300 from (1800, 1000), but the 1920x1080 screen ends 120 pixels to the
    // right and 80 below. Only that 120x80 part is expected, with its top left corner unchanged.
    // An area shifted to fit would give 400x300 and fail the size check.
    const QImage expected = desk().pattern().copy(1800, 1000, 120, 80);
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=1800&y=1000&width=400&height=300&action=save")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QStringList written = desktopPNGs(app);
        return written.size() == 1 && !QImage(QDir(app.desktopDir()).filePath(written.first())).isNull();
    })) << "written completely\n" << app.log().toStdString();
    const QImage image(QDir(app.desktopDir()).filePath(desktopPNGs(app).first()));
    ASSERT_EQ(image.size(), expected.size()) << "clipped, never moved inside";
    EXPECT_EQ(firstColourDifference(image, expected), QString());
}

TEST_F(LinksX11Test, CaptureAreaWhollyOffTheScreenSaysItLiesOutsideTheScreenAndSavesNothing)
{
    desk();
    // The area starts at x=2000, past the last screen column, 1919, so clipping leaves nothing of
    // it.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=2000&y=100&width=400&height=300&action=save")));
    const QString title = QStringLiteral("Vellumix");
    ASSERT_TRUE(app.waitForWindowTitled(title, 15000)) << app.log().toStdString();
    QString said;
    // Polls the accessible text until the sentence appears, because the title alone does not tell
    // this message from another one under the same title.
    EXPECT_TRUE(Desktop::waitUntil([&] {
        said = AccessibleWindows::texts(app.pid(), title).join(QLatin1Char(' '));
        return said.contains(QStringLiteral("The area lies outside the screen"));
    })) << said.toStdString();
    EXPECT_TRUE(desktopPNGs(app).isEmpty());
    ASSERT_TRUE(dismiss(app, title));
}

TEST_F(LinksX11Test, CaptureAreaWithCopyPutsThosePixelsOnTheClipboard)
{
    const QImage expected = desk().pattern().copy(30, 40, 100, 50);
    // The odd capitals are deliberate: the command, the parameter names and the action must all be
    // matched without regard to case.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://Capture-Area?X=30&Y=40&Width=100&Height=50&action=COPY")));
    QImage copied;
    // A null image has size 0x0, so an empty clipboard keeps the wait going.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        copied = ClipboardImage::read();
        return copied.size() == QSize(100, 50);
    })) << app.log().toStdString();
    EXPECT_EQ(firstColourDifference(copied, expected), QString());
    EXPECT_TRUE(desktopPNGs(app).isEmpty()) << "copy only";
}

TEST_F(LinksX11Test, PinWithAFileShowsItAndKeepsItInThePinsIndex)
{
    // The space and the plus sign test the decoding: they travel as %20 and %2B, and a plus turned
    // into a space would name a file that does not exist.
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("a pinned+shot.png"));
    ASSERT_TRUE(X11PatternWindow::makePattern(QSize(160, 90), 5).save(path));
    // Counted before the link is sent, since the test recognises the pin window only as one window
    // more than before.
    const qsizetype before = app.windows().size();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=") + QString::fromLatin1(QUrl::toPercentEncoding(path))));
    const QList<X11Window> shown = app.waitForWindows([&](const QList<X11Window>& windows) { return windows.size() > before; });
    ASSERT_GT(shown.size(), before) << "a pin window opens";
    // The index is waited for separately, as a visible window does not prove that the pin has been
    // stored.
    ASSERT_TRUE(Desktop::waitUntil([&] { return storedPins(app).size() == 1; })) << app.log().toStdString();
    const QString id = storedPins(app).first().toObject().value(QStringLiteral("id")).toString();
    EXPECT_FALSE(id.isEmpty());
    // The pin's id in the index is also the name of its stored image, so this checks that the two
    // agree as well as the pixels.
    const QImage stored(QDir(app.dataDir()).filePath(QStringLiteral("Pins/images/%1.png").arg(id)));
    EXPECT_EQ(firstColourDifference(stored, X11PatternWindow::makePattern(QSize(160, 90), 5)), QString());
}

TEST_F(LinksX11Test, PinOfADeviceOrAFIFOWarnsAtOnceAndTheApplicationGoesOn)
{
    const QString fifo = QDir(app.homePath()).filePath(QStringLiteral("pipe.png"));
    // Opening a FIFO for reading blocks until a writer comes, and none does here. /dev/zero is the
    // opposite trouble: it opens at once and never reaches an end. Reading either like an ordinary
    // file would hang or eat memory instead of warning.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=") + path));
        ASSERT_TRUE(dismiss(app, pinFailed)) << app.log().toStdString();
    }
    // Still answering: no thread or memory of it was lost to those files.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://nope")));
    EXPECT_TRUE(dismiss(app, unsupported));
    EXPECT_TRUE(storedPins(app).isEmpty());
    EXPECT_TRUE(app.isRunning());
}

// A link's file path is the file it names: a NUL does not cut it short to another file, and a relative path is
// taken from the home folder, not from the folder the application was started in.
TEST(LinksFilePathX11Test, APathWithANulIsRefusedAndARelativeOneIsFromTheHomeFolder)
{
    // Not built on the fixture, whose SetUp starts the application before the body could set the
    // working directory.
    AppProcess app;
    QTemporaryDir startFolder;
    app.setWorkingDirectory(startFolder.path());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString inHome = QDir(app.homePath()).filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(X11PatternWindow::makePattern(QSize(160, 90), 5).save(inHome));
    // This file exists only in the start folder, and its name is absent from the home folder, so a
    // successful pin of it would show that relative paths are resolved against the wrong place.
    ASSERT_TRUE(X11PatternWindow::makePattern(QSize(40, 30), 2).save(QDir(startFolder.path()).filePath(QStringLiteral("only-here.png"))));

    // %00 decodes to a NUL. Cut there, the path would name shot.png, which exists and could be
    // pinned, so the warning shows that the whole path was judged.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=") + inHome + QStringLiteral("%00.missing")));
    ASSERT_TRUE(dismiss(app, pinFailed)) << app.log().toStdString();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=only-here.png")));
    ASSERT_TRUE(dismiss(app, pinFailed)) << "the start folder is not looked in";
    // Checked before the valid link, so that the single pin awaited below can only come from that
    // link.
    EXPECT_TRUE(storedPins(app).isEmpty());

    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=shot.png")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return storedPins(app).size() == 1; })) << app.log().toStdString();
}

TEST_F(LinksX11Test, ALinkThatIsNoCommandSaysUnsupportedURL)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://nope")));
    ASSERT_TRUE(app.waitForWindowTitled(unsupported)) << app.log().toStdString();
    const QImage screen = Desktop::screenshot();
    // Kept for a person to look at; no check depends on the picture.
    screen.save(QDir(app.homePath()).filePath(QStringLiteral("unsupported-url.png")));
    EXPECT_TRUE(dismiss(app, unsupported));
}

// The settings link opens the settings window (the recording link is driven in ScreenRecordingX11Test).
TEST_F(LinksX11Test, SettingsLinkOpensTheWindow)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=history")));
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings) << app.log().toStdString();
    // Sent without a click first, so the settings window must have taken the focus by itself.
    Desktop::key(QStringLiteral("ctrl+w"));
    // Checks that the window is no longer viewable, which holds whether closing it hides or
    // destroys it.
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(settings->id).viewable; }));
}

// The desktop's way in: a browser runs xdg-open, which finds the application through its desktop entry's
// x-scheme-handler/vellumix.
TEST_F(LinksX11Test, XdgOpenHandsTheLinkToTheRunningApplication)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed";
    // The installed entry, with Exec naming this build's program.
    QFile entry(QStringLiteral(VX_TEST_SOURCE_DIR "/../resources/app.vellumix.Vellumix.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QByteArray contents = entry.readAll();
    ASSERT_TRUE(contents.contains("MimeType=x-scheme-handler/vellumix;"));
    // The replacement does nothing if the text is not found, so the shipped entry must keep this
    // exact Exec line for the test to launch this build.
    contents.replace("Exec=vellumix %u", "Exec=" + QFile::encodeName(ProcessRunner::vellumixPath()) + " %u");
    // The entry goes into the data folder of the application's own environment, which is also
    // passed to xdg-mime and xdg-open below, so both look there.
    const QString applications = QDir(app.environment().value(QStringLiteral("XDG_DATA_HOME"))).filePath(QStringLiteral("applications"));
    QDir().mkpath(applications);
    QFile installed(QDir(applications).filePath(QStringLiteral("app.vellumix.Vellumix.desktop")));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(contents);
    // Closing writes out the buffered contents before xdg-mime reads the entry.
    installed.close();

    QProcessEnvironment environment = app.environment();
    // Without BROWSER, xdg-open cannot fall back on a browser named there and has to go through
    // the scheme handler.
    environment.remove(QStringLiteral("BROWSER"));
    ASSERT_EQ(ProcessRunner::run(QStringLiteral("xdg-mime"),
                                 {"default", "app.vellumix.Vellumix.desktop", "x-scheme-handler/vellumix"}, environment)
                  .exitCode,
              0);
    // The exit status tells only that xdg-open handed the link on; the warning awaited next shows
    // that the application received it.
    const ProcessResult opened = ProcessRunner::run(QStringLiteral("xdg-open"), {"vellumix://nope"}, environment);
    EXPECT_EQ(opened.exitCode, 0) << opened.err().toStdString();
    EXPECT_TRUE(dismiss(app, unsupported)) << app.log().toStdString();
}

// A link sent while no instance runs starts the application, which carries the link out and stays.
TEST(LinksWithoutInstanceX11Test, TheLaunchBecomesTheInstanceAndCarriesTheLinkOut)
{
    AppProcess app;
    // launch() takes the link itself, with no start() before it, so this process is both the
    // sender and the one that must stay. The tray icon then shows that it has become the running
    // instance.
    ASSERT_TRUE(app.launch({QStringLiteral("vellumix://nope")}));
    ASSERT_TRUE(app.waitForTrayIcon()) << app.log().toStdString();
    EXPECT_TRUE(dismiss(app, unsupported)) << app.log().toStdString();
    EXPECT_TRUE(app.isRunning());
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://nope")));
    EXPECT_TRUE(dismiss(app, unsupported)) << "later links reach it";
}

class LinksWithConfirmationX11Test : public LinksX11Test
{
protected:
    // The settings must be on disk before the application starts, so the base SetUp, which starts
    // it, comes last. If the file cannot be opened, the assertion returns early and nothing is
    // started.
    void SetUp() override
    {
        QDir().mkpath(app.configDir());
        QFile settings(app.settingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"confirmURLSchemeActions": true})");
        settings.close();
        LinksX11Test::SetUp();
    }
};

TEST_F(LinksWithConfirmationX11Test, AllInOneAsksFirstAndCancelDoesNothing)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://all-in-one")));
    ASSERT_TRUE(app.waitForWindowTitled(question)) << app.log().toStdString();
    EXPECT_TRUE(app.windows(X11Windows::coversTheScreen).isEmpty()) << "nothing runs before the answer";
    Desktop::key(QStringLiteral("Escape"));  // Cancel
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows([](const X11Window& w) { return w.title == question; }).size(); }));
    // That something does not appear cannot be polled for, so a fixed time has to pass before
    // looking.
    Desktop::pause(1500);  // a while in which an overlay, were one started, would show
    EXPECT_TRUE(app.windows(X11Windows::coversTheScreen).isEmpty()) << "no capture overlay after Cancel";

    // Allow runs it: the all-in-one overlay covers the screen until Escape.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://all-in-one")));
    ASSERT_TRUE(app.waitForWindowTitled(question));
    Desktop::key(QStringLiteral("Return"));  // Allow, the default button
    ASSERT_FALSE(app.waitForWindows([](const QList<X11Window>& shown) {
                        return std::any_of(shown.begin(), shown.end(), X11Windows::coversTheScreen);
                    }).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    // The overlay can be visible before it has the keyboard. An Escape sent too early would miss
    // it, and the wait for it to close would run out.
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the keyboard";
    Desktop::key(QStringLiteral("Escape"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));
}

TEST_F(LinksWithConfirmationX11Test, ALinkThatOnlyOpensAWindowIsNotAskedAbout)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-history")));
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("Capture History"))) << app.log().toStdString();
    // Looked for only after the history window has shown, when a question asked before opening it
    // would already have appeared.
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == question; }).isEmpty());
}

}  // namespace LinksX11
