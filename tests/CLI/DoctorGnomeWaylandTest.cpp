// Under plain mutter, whose portal backend offers no Screenshot interface though xdg-desktop-portal and the GNOME
// backend both run, since GNOME Shell's screenshot service is missing: doctor and a capture name that cause, rather
// than asking for what is installed already. Sharing the screen works there, with the grant the person gave once:
// doctor tries it and says so.
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/ProcessRunner.h"
#include "support/ScreenSharingGrant.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DoctorGnomeWaylandTest, NamesTheBackendThatOffersNoScreenshotInterface)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/app.vellumix.Vellumix"))));
    UserDefaults::atFile(home.filePath(QStringLiteral("config/app.vellumix.Vellumix/defaults.json")))
        ->set(WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token());
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("doctor")}, environment);
    ASSERT_FALSE(result.crashed) << result.err().toStdString();
    const QString report = result.out();
    EXPECT_EQ(result.exitCode, 1) << report.toStdString() << result.err().toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Screenshot (not offered)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("xdg-desktop-portal runs, but the portal backend"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("running for this desktop offers no Screenshot interface.")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("(org.gnome.Shell.Screenshot), which is not running"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("install"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("  screen recording:        ScreenCast portal v4, sharing the screen works ✓")))
        << report.toStdString();

    const ProcessResult capture = ProcessRunner::runVellumix(
        {QStringLiteral("capture-full"), QStringLiteral("--out"), home.filePath(QStringLiteral("shot.png"))}, environment);
    EXPECT_NE(capture.exitCode, 0);
    EXPECT_TRUE(capture.err().contains(QStringLiteral("GNOME Shell's screenshot service (org.gnome.Shell.Screenshot) is not running")))
        << capture.err().toStdString();
    EXPECT_FALSE(capture.err().contains(QStringLiteral("install"))) << capture.err().toStdString();
}
