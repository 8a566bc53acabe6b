// doctor under plain mutter, whose portal backend offers no Screenshot interface though xdg-desktop-portal and the
// GNOME backend both run: the report names that, rather than asking for what is installed already.
#include "support/ProcessRunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DoctorGnomeWaylandTest, NamesTheBackendThatOffersNoScreenshotInterface)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("doctor")}, environment);
    ASSERT_FALSE(result.crashed) << result.err().toStdString();
    const QString report = result.out();
    EXPECT_EQ(result.exitCode, 1) << report.toStdString() << result.err().toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Screenshot (not offered)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("xdg-desktop-portal runs, but the portal backend"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("running for this desktop offers no Screenshot interface.")))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("install"))) << report.toStdString();
}
