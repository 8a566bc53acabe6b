// The spare screenshot tool on two 1920 x 1080 monitors (L primary, R to its right): area captures handed to a
// prepared vellumix-screencapture, and spares that end without showing anything when they are not used.

#include "Capture/Screens.h"
#include "Capture/SystemTool/ScreenCaptureToolSpare.h"
#include "Capture/SystemTool/SystemScreenshotTool.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "support/ImageDifference.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessRunner.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace OverlayX11Session;

namespace {

using ImageDifference::firstColourDifference;

QString spareToolPath()
{
    return QFileInfo(ProcessRunner::vellumixPath()).dir().filePath(QStringLiteral("vellumix-screencapture"));
}

// Whether the process is gone (or only waits to be reaped).
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && (line.at(state) == 'Z' || line.at(state) == 'X');
}

// The keyboard stays free (nothing was shown) until `finished` holds.
bool keyboardStaysFreeUntil(const std::function<bool()>& finished)
{
    return waitUntil([&] { return !keyboardIsFree() || finished(); }, 20000) && keyboardIsFree();
}

class ScreenCaptureToolSpareX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeTwoMonitors());
        // A tool started for a capture without a spare is the same program.
        qputenv("VELLUMIX_SCREENCAPTURE", spareToolPath().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("VELLUMIX_SCREENCAPTURE"); }

    // The capture as the shortcut starts it, run in the background; `outcome` is set when it is over.
    void startCapture()
    {
        outcome.reset();
        finished = false;
        running = [](ScreenCaptureToolSpareX11* test) -> QCoro::Task<> {
            test->outcome = co_await SystemScreenshotTool::captureAreaWithSystemTool(QStringLiteral("SPARE001"),
                                                                                     &test->spare);
            test->finished = true;
        }(this);
    }
    bool captureFinished() { return waitUntil([this] { return finished; }, 20000); }

    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    Screens screens{platform->createScreenSource()};
    ScreenCaptureToolSpare spare{screens, spareToolPath(), std::chrono::milliseconds(0)};
    QCoro::Task<> running;
    std::optional<SystemToolAreaCaptureResult> outcome;
    bool finished = false;
};

}  // namespace

TEST_F(ScreenCaptureToolSpareX11, ACaptureGoesToTheReadySpareAndTheNextOneToANewSpare)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(2000, 200, 600, 400);
    options.overrideRedirect = true;
    X11PatternWindow pattern(options);
    ASSERT_TRUE(pattern.waitUntilShown());
    spare.launch();
    ASSERT_TRUE(waitUntil([this] { return spare.isReady(); }, 20000));
    const qint64 first = spare.processId();
    EXPECT_TRUE(keyboardIsFree());  // ready, and nothing shown yet

    startCapture();
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }, 20000));
    EXPECT_EQ(spare.processId(), 0);  // taken: the overlay is the spare's
    ASSERT_TRUE(dragSlowly({2050, 250}, {2250, 400}));
    pause(100);
    saveScreenshot(QStringLiteral("screencapture-spare-area"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(captureFinished());
    ASSERT_TRUE(outcome.has_value());
    const QString difference = firstColourDifference(outcome->image, pattern.pattern().copy(50, 50, 200, 150));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    // The spare said where the area was: on R, which starts at 1920, in points from its bottom-left corner.
    ASSERT_TRUE(outcome->storedSelection.has_value());
    const StoredCaptureSelection::Area* area = outcome->storedSelection->area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(*area, (StoredCaptureSelection::Area{130, 680, 200, 150, screens.all().back().displayID.value_or(0)}));
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
    EXPECT_TRUE(waitUntil([first] { return processEnded(first); }));

    // The next capture has a spare of its own; Escape there cancels.
    ASSERT_TRUE(waitUntil([this] { return spare.isReady(); }, 20000));
    EXPECT_NE(spare.processId(), first);
    startCapture();
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }, 20000));
    ASSERT_TRUE(dragSlowly({300, 300}, {500, 500}));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(captureFinished());
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

TEST_F(ScreenCaptureToolSpareX11, ASpareForOtherMonitorsIsEndedAndTheToolStartedForTheCapture)
{
    spare.launch();
    ASSERT_TRUE(waitUntil([this] { return spare.isReady(); }, 20000));
    const qint64 stale = spare.processId();
    ASSERT_TRUE(runWithEvents(QStringLiteral("xrandr"), {"--delmonitor", "R"}));
    ASSERT_TRUE(waitUntil([this] { return screens.all().size() == 1; }));

    startCapture();
    EXPECT_TRUE(waitUntil([stale] { return processEnded(stale); }));
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }, 20000));  // the tool started for it
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(captureFinished());
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

TEST_F(ScreenCaptureToolSpareX11, ASpareEndsWithoutShowingAnythingWhenItsParentGoes)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("shot.raw"));

    // Its parent closes stdin (as the kernel does when the parent ends): status 1, no file, no overlay.
    QProcess closed;
    closed.start(spareToolPath(), {"-i", "-s", "-x", "-W", "-R", out});
    ASSERT_TRUE(waitUntil([&] { return closed.canReadLine() || closed.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(closed.readLine().trimmed(), QByteArray("ready"));
    closed.closeWriteChannel();
    EXPECT_TRUE(keyboardStaysFreeUntil([&] { return closed.state() == QProcess::NotRunning; }));
    EXPECT_EQ(closed.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(closed.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(out));

    // A line that is not the start line ends it the same way.
    QProcess refused;
    refused.start(spareToolPath(), {"-i", "-s", "-x", "-W", "-R", out});
    ASSERT_TRUE(waitUntil([&] { return refused.canReadLine() || refused.state() == QProcess::NotRunning; }, 20000));
    refused.write("stop\n");
    EXPECT_TRUE(keyboardStaysFreeUntil([&] { return refused.state() == QProcess::NotRunning; }));
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(out));

    // Its parent is killed while this process still holds the other end of its stdin (the shell's own stdin;
    // a background job would read /dev/null without the explicit redirection).
    QProcess parent;
    parent.start(QStringLiteral("/bin/sh"),
                 {"-c", "exec 3<&0; \"$0\" -i -s -x -W -R \"$1\" 0<&3 3<&- & echo $!; exec sleep 600 3<&-",
                  spareToolPath(), out});
    ASSERT_TRUE(waitUntil([&] { return parent.canReadLine(); }, 20000));
    const qint64 orphan = parent.readLine().trimmed().toLongLong();
    ASSERT_GT(orphan, 0);
    ASSERT_TRUE(waitUntil([&] { return parent.canReadLine(); }, 20000));
    EXPECT_EQ(parent.readLine().trimmed(), QByteArray("ready"));
    parent.kill();
    EXPECT_TRUE(keyboardStaysFreeUntil([orphan] { return processEnded(orphan); }));
    EXPECT_TRUE(processEnded(orphan));
    EXPECT_FALSE(QFile::exists(out));
}
