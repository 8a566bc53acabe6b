/*
 * Checks Screens and its change reports against real monitors, which xrandr and xdotool arrange
 * from outside the process. Monitors outlive the test that made them, so tests that need two call
 * makeTwoMonitors before they read anything. Identifiers must follow from the monitor's name and
 * be equal in every process; to prove it, one test starts this executable again, has it write its
 * identifiers to a file and compares the text.
 */
#include "Capture/ScreenLocator.h"
#include "Capture/ScreenTopologyObserver.h"
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformScreen.h"
#include "Platform/ScreenSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDeadlineTimer>

#include "support/TestPlatform.h"

#include <gtest/gtest.h>

// Runs inside a private Xvfb session of 1920x1080 with two monitors made by RandR 1.5 inside it.
namespace {

// True only if the program started, ended by itself within 30 seconds and returned 0. A program
// that is not installed gives false as well.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void makeTwoMonitors()
{
    // The results are ignored on purpose: deleting fails when the monitor does not exist, as on
    // the first call or after ArrangementChangesAreAnnounced has removed R.
    run("xrandr", {"--delmonitor", "L"});
    run("xrandr", {"--delmonitor", "R"});
    // The star makes L the primary monitor. The geometry is width/millimetres x height/millimetres
    // + x + y, so L takes columns 0 to 959 and R 960 to 1919. L holds the output "screen" and R
    // has none.
    ASSERT_TRUE(run("xrandr", {"--setmonitor", "*L", "960/254x1080/286+0+0", "screen"}));
    ASSERT_TRUE(run("xrandr", {"--setmonitor", "R", "960/254x1080/286+960+0", "none"}));
}

// Gives name=identifier pairs in the order of the screens, with 0 for a missing identifier. Both
// processes use it, so a different order would also make the comparison fail.
QString identifiersLine(const Screens& screens)
{
    QStringList parts;
    for (const Screen& screen : screens.all())
        parts.append(screen.name + "=" + QString::number(screen.displayID.value_or(0)));
    return parts.join(' ');
}

// Empty if the pointer's position is not known or no screen is found for it.
std::optional<QString> screenUnderPointer(const Screens& screens)
{
    const auto location = screens.mouseLocation();
    if (!location)
        return std::nullopt;
    const auto screen = ScreenLocator::screenContaining(*location, screens);
    return screen ? std::optional(screen->name) : std::nullopt;
}

}  // namespace

// Run by IdentifiersAreTheSameInAnotherProcess in a child process; writes its identifiers to a file.
TEST(ScreensX11, DISABLED_WriteIdentifiers)
{
    QFile file(qEnvironmentVariable("VX_SCREEN_IDS_FILE"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const Screens screens(testPlatform().createScreenSource());
    file.write(identifiersLine(screens).toUtf8());
}

TEST(ScreensX11, MonitorsPrimaryFirstWithStableIdentifiers)
{
    makeTwoMonitors();
    const Screens connected(testPlatform().createScreenSource());
    const std::vector<Screen> screens = connected.all();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "L");
    EXPECT_EQ(screens[1].name, "R");
    // The expected value is computed from the name alone, so position and order must not enter
    // into the identifier.
    EXPECT_EQ(screens[0].displayID, PlatformScreen::displayIdentifier("L"));
    EXPECT_EQ(screens[1].displayID, PlatformScreen::displayIdentifier("R"));
    EXPECT_NE(screens[0].displayID, screens[1].displayID);
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, 960, 1080));
    EXPECT_EQ(screens[1].frame, QRectF(960, 0, 960, 1080));
    EXPECT_EQ(screens[1].nativeGeometry, QRect(960, 0, 960, 1080));
    EXPECT_EQ(screens[0].backingScaleFactor, 1);
}

TEST(ScreensX11, IdentifiersAreTheSameInAnotherProcess)
{
    makeTwoMonitors();
    const Screens screens(testPlatform().createScreenSource());
    const QString mine = identifiersLine(screens);
    ASSERT_FALSE(mine.isEmpty());

    QTemporaryDir folder;
    const QString path = folder.filePath("ids.txt");
    QProcess child;
    // The child starts from this process's environment because it needs the same display; only the
    // path of the file is added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VX_SCREEN_IDS_FILE", path);
    child.setProcessEnvironment(environment);
    // The filter names just the writing test. Without it the child would run this test too and
    // start children of its own; without the first flag the disabled test would be skipped and no
    // file written.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=ScreensX11.DISABLED_WriteIdentifiers"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), mine);
}

TEST(ScreensX11, ScreenUnderThePointerFollowsThePointer)
{
    makeTwoMonitors();
    const Screens screens(testPlatform().createScreenSource());
    ASSERT_TRUE(run("xdotool", {"mousemove", "1500", "300"}));
    EXPECT_EQ(screenUnderPointer(screens), "R");
    const auto location = screens.mouseLocation();
    ASSERT_TRUE(location);
    EXPECT_EQ(*location, QPointF(1500, 300));
    ASSERT_TRUE(run("xdotool", {"mousemove", "200", "900"}));
    EXPECT_EQ(screenUnderPointer(screens), "L");
    // Column 960 is the first of R, as L ends at 959: the shared edge belongs to the right-hand
    // monitor.
    ASSERT_TRUE(run("xdotool", {"mousemove", "960", "10"}));
    EXPECT_EQ(screenUnderPointer(screens), "R");
}

TEST(ScreensX11, ArrangementChangesAreAnnounced)
{
    makeTwoMonitors();
    const Screens screens(testPlatform().createScreenSource());
    int calls = 0;
    // Observing has to begin before the monitor is deleted, or the change could pass unheard.
    auto token = ScreenTopologyObserver::observe(screens, [&] { ++calls; });
    ASSERT_TRUE(run("xrandr", {"--delmonitor", "R"}));
    // Waits for the announcement; the deadline only bounds a broken run.
    QDeadlineTimer deadline(30000);
    while (calls == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // How many announcements one change brings is left open; at least one must come, and by then
    // only L may be left.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(screens.all().size(), 1u);
}
