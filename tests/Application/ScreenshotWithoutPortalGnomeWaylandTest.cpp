// A screenshot asked for under plain mutter, which offers no screenshot service, so the desktop has no Screenshot
// portal though xdg-desktop-portal and the GNOME backend both run: the application says so and why (GNOME Shell's
// screenshot service is missing), as the command line does, rather than asking for what is installed already, and
// offers no button that could not help (no privacy setting would). The alert is read through the accessibility bus.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/WaylandTrayApp.h"

#include <gtest/gtest.h>

TEST(ScreenshotWithoutPortalGnomeWaylandTest, TheFullScreenLinkSaysTheSessionOffersNoScreenshotPortal)
{
    WaylandTrayApp session(WaylandTrayApp::SharingGrant::notYetGiven);
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());

    ASSERT_TRUE(session.openLink(QStringLiteral("vellumix://capture-fullscreen")));
    QString shown;
    const bool said = Desktop::waitUntil([&] {
        shown = AccessibleWindows::texts(app.pid(), QStringLiteral("Vellumix")).join(QLatin1Char('|'));
        return shown.contains(QStringLiteral("offers no screenshot portal"));
    }, 20000);
    EXPECT_TRUE(said) << shown.toStdString() << "\n" << app.log().toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("GNOME Shell's screenshot service (org.gnome.Shell.Screenshot) is not running")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("install"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Open Settings"))) << shown.toStdString();
    EXPECT_FALSE(AccessibleWindows::shows(app.pid(), QStringLiteral("Open Settings")));
    EXPECT_TRUE(app.historyImages().isEmpty());
    EXPECT_TRUE(app.terminate());
}
