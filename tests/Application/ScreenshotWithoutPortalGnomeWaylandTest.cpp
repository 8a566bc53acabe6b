// A screenshot asked for under plain mutter, which offers no screenshot service, so the desktop has no Screenshot
// portal: the application says so, as the command line does, and offers no button that could not help (no privacy
// setting would). The alert is read through the accessibility bus.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/ProcessRunner.h"
#include "support/StatusNotifierPanel.h"

#include <gtest/gtest.h>

TEST(ScreenshotWithoutPortalGnomeWaylandTest, TheFullScreenLinkSaysTheSessionOffersNoScreenshotPortal)
{
    StatusNotifierPanel panel;
    AppProcess app;
    app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    app.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    ASSERT_TRUE(panel.isRegistered() && app.launch());
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.ownsInstanceName() && !panel.items().isEmpty(); }, 15000));

    ASSERT_EQ(ProcessRunner::runVellumix({"vellumix://capture-fullscreen"}, app.environment()).exitCode, 0);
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
