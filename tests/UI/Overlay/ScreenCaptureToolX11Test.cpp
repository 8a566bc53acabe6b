// vellumix-screencapture end to end on two 1920 x 1080 monitors (L primary, R to its right): what it writes
// and the exit status it ends with, driven by xdotool as a user would.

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

using namespace OverlayX11Session;

namespace {

using ImageDifference::firstColourDifference;

// Built beside vellumix, where the application looks for it.
QString toolPath()
{
    return QFileInfo(ProcessRunner::vellumixPath()).dir().filePath(QStringLiteral("vellumix-screencapture"));
}

// The tool running in the background while this process keeps its event loop going.
class RunningTool
{
public:
    // Returns without waiting for the process. A tool that fails to start shows up later, when
    // overlayIsUp() runs out of time.
    explicit RunningTool(const QStringList& arguments) { m_process.start(toolPath(), arguments); }
    ~RunningTool()
    {
        // A failed assertion leaves a test early with the tool still running. Ending it here, and
        // waiting for that, keeps its keyboard grab and overlay from reaching the next test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The overlay is up once the tool holds the keyboard (a fresh process freezing two monitors: slow on a busy
    // machine).
    bool overlayIsUp() { return waitUntil([] { return !keyboardIsFree(); }, 20000); }
    bool finished() { return waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 20000); }
    // A crash gives -1, which cannot be mistaken for the statuses 0, 1 and 2 that the tests
    // expect. The value means something only after finished() has returned true.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    // Reading empties the buffer, so a second call returns only what was written since the first.
    QString standardError() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

// Presses at one point, passes through the midpoint and releases at the other, so the overlay sees
// movement on the way. From (2050, 250) to (2250, 400) the midpoint is (2150, 325). The first
// xdotool call that fails ends the chain and gives false.
bool dragFromTo(const QPoint& from, const QPoint& to)
{
    return xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"})
        && xdotool({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)})
        && xdotool({"mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
}

class ScreenCaptureToolX11 : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs without both
    // monitors.
    void SetUp() override { ASSERT_TRUE(makeTwoMonitors()); }

    QTemporaryDir folder;
    // Built from folder, which therefore has to be declared before it. Each test gets a new
    // folder, so no image is there at the start.
    const QString out = folder.filePath(QStringLiteral("shot.png"));
};

}  // namespace

TEST_F(ScreenCaptureToolX11, DragAndReturnWriteExactlyTheDraggedPixelsOfTheSecondMonitor)
{
    X11PatternWindow::Options options;
    // The left monitor covers x from 0 to 1919, so 2000 lies 80 pixels into the right one.
    options.geometry = QRect(2000, 200, 600, 400);
    // Keeps the window manager from moving or framing the window. The crop compared below relies
    // on its exact place.
    options.overrideRedirect = true;
    X11PatternWindow pattern(options);
    ASSERT_TRUE(pattern.waitUntilShown());

    RunningTool tool({"-i", "-s", "-x", out});
    ASSERT_TRUE(tool.overlayIsUp());
    ASSERT_TRUE(dragFromTo({2050, 250}, {2250, 400}));
    // The condition never holds, so this is a plain pause that lets the overlay draw before the
    // screenshot.
    waitUntil([] { return false; }, 100);
    saveScreenshot(QStringLiteral("screencapture-area"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(tool.finished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.standardError().toStdString();

    const QImage written(out);
    ASSERT_FALSE(written.isNull());
    // The drag began at (2050, 250) and the window stands at (2000, 200), hence the offset of 50
    // each way. The size is the distance dragged: 200 by 150.
    const QString difference = firstColourDifference(written, pattern.pattern().copy(50, 50, 200, 150));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

TEST_F(ScreenCaptureToolX11, EscapeCancelsWithStatusOneAndNoFile)
{
    // Both kinds of selection share one output path, so neither run may leave a file there.
    for (const char* selection : {"-s", "-w"}) {
        SCOPED_TRACE(selection);
        RunningTool tool({"-i", selection, "-x", out});
        ASSERT_TRUE(tool.overlayIsUp());
        if (QString::fromLatin1(selection) == QStringLiteral("-s")) {
            ASSERT_TRUE(dragFromTo({300, 300}, {500, 500}));  // a selection made is dropped as well
        }
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(tool.finished());
        EXPECT_EQ(tool.exitCode(), 1);
        EXPECT_TRUE(tool.standardError().isEmpty());
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_TRUE(keyboardIsFree());
    }
}

TEST_F(ScreenCaptureToolX11, AClickedWindowIsWrittenWithItsOwnPixels)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(2200, 300, 320, 240);
    options.title = QStringLiteral("Pick me");
    X11PatternWindow target(options);
    ASSERT_TRUE(target.waitUntilShown());
    // Asked of the window and not taken from the options, because a window manager may have placed
    // it elsewhere.
    const QRect where = target.rootGeometry();

    RunningTool tool({"-i", "-w", "-x", out});
    ASSERT_TRUE(tool.overlayIsUp());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(where.center().x()), QString::number(where.center().y())}));
    waitUntil([] { return false; }, 100);
    saveScreenshot(QStringLiteral("screencapture-window"));
    // The click alone picks the window and ends the tool, with no Return needed.
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(tool.finished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.standardError().toStdString();

    const QImage written(out);
    ASSERT_FALSE(written.isNull());
    // Compared with the whole pattern, so a frame or title bar in the image would count as a
    // difference.
    const QString difference = firstColourDifference(written, target.pattern());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

TEST_F(ScreenCaptureToolX11, ErrorsEndWithStatusTwoAndAReasonOnStandardError)
{
    const ProcessResult refused = ProcessRunner::run(toolPath(), {"-i", "-s", "-q", out});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err().contains(QStringLiteral("unknown option -q"))) << refused.err().toStdString();

    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    // QGuiApplication aborts the process when it finds no display, so a plain exit with status 2
    // requires the tool to report the problem itself.
    noDisplay.remove(QStringLiteral("DISPLAY"));
    const ProcessResult unreachable = ProcessRunner::run(toolPath(), {"-i", "-s", "-x", out}, noDisplay);
    EXPECT_EQ(unreachable.exitCode, 2);
    EXPECT_TRUE(unreachable.err().startsWith(QStringLiteral("vellumix-screencapture: "))) << unreachable.err().toStdString();
    EXPECT_FALSE(unreachable.crashed);

    // A place the image cannot be written to: the capture itself succeeds, the write fails.
    RunningTool tool({"-i", "-s", "-x", QStringLiteral("/proc/self/no/such/shot.png")});
    ASSERT_TRUE(tool.overlayIsUp());
    ASSERT_TRUE(dragFromTo({300, 300}, {500, 500}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(tool.finished());
    // Status 2 keeps a failed write apart from a cancelled selection, which ends with 1.
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(tool.standardError().contains(QStringLiteral("vellumix-screencapture: ")));
}
