// A screenshot asked for under plain mutter, which offers no screenshot service, so the desktop has no Screenshot
// portal: the application says so, as the command line does, and offers no button that could not help (no privacy
// setting would). The alert is read through the accessibility bus.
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
    EXPECT_FALSE(shown.contains(QStringLiteral("Open Settings"))) << shown.toStdString();
    EXPECT_FALSE(AccessibleWindows::shows(app.pid(), QStringLiteral("Open Settings")));
    EXPECT_TRUE(app.historyImages().isEmpty());
    EXPECT_TRUE(app.terminate());
}
