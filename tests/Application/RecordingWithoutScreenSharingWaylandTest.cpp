// A Wayland desktop without a screen-sharing portal, asked to record or to take a scrolling capture (both stream the
// screen): the application says what this desktop lacks and what to do, in its own alert, rather than sending the
// person to a privacy page that does not exist. The
// desktop is the test's stand-in, whose bus offers a Screenshot portal and no screen-sharing one; the application is
// driven through links, its alert found in the compositor's tree, and what it said read in its log.
#include "support/ProcessRunner.h"
#include "support/StandInPortalApp.h"
#include "support/WaylandSession.h"

#include <algorithm>

#include <gtest/gtest.h>

TEST(RecordingWithoutScreenSharingWaylandTest, RecordingSaysTheDesktopHasNoScreenSharingPortal)
{
    StandInPortalApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    const auto ownWindows = [&] { return WaylandSession::windows(app.pid()); };
    ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://record-screen")));
    const std::optional<WaylandSession::Window> alert = WaylandSession::waitForWindow([&](const WaylandSession::Window& window) {
        return window.pid == app.pid() && !window.title.isEmpty() && window.title != QLatin1String("vellumix");
    }, 15000);
    ASSERT_TRUE(alert.has_value()) << app.log().toStdString();
    EXPECT_EQ(alert->title, QStringLiteral("Vellumix"));
    QString text;  // read once the alert is painted
    Desktop::waitUntil([&] {
        text = Desktop::readText(WaylandSession::screenshot().copy(alert->rect)).simplified();
        return text.contains(QStringLiteral("screen-sharing portal"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("screen-sharing portal"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Privacy"))) << text.toStdString();
    const QString log = app.log();
    EXPECT_TRUE(log.contains(QLatin1String("This desktop has no screen-sharing portal"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("xdg-desktop-portal"))) << log.toStdString();
    for (const WaylandSession::Window& window : ownWindows())
        EXPECT_NE(window.title, QStringLiteral("Screen Recording Permission Required"));

    // Its one button closes it, once the keys go to it: where the compositor did not give it the keyboard (a busy
    // sway may not), a person clicks on it first, where it stands now, and clicks again where a click went unheeded.
    const auto alertFocused = [&] {
        const QList<WaylandSession::Window> windows = ownWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const WaylandSession::Window& window) {
            return window.title == alert->title && window.focused;
        });
    };
    bool focused = Desktop::waitUntil(alertFocused, 5000);
    for (int click = 0; !focused && click < 3; ++click) {
        const std::optional<WaylandSession::Window> now = WaylandSession::waitForWindow(
            [&](const WaylandSession::Window& window) { return window.pid == app.pid() && window.title == alert->title; },
            5000);
        ASSERT_TRUE(now.has_value()) << "the alert is still there";
        ASSERT_TRUE(WaylandSession::click(now->rect.topLeft() + QPoint(12, 12)));
        focused = Desktop::waitUntil(alertFocused, 5000);
    }
    ASSERT_TRUE(focused) << "the alert has the keyboard; the focus is on "
                         << WaylandSession::describeFocus().toStdString();
    ASSERT_TRUE(WaylandSession::key(QStringLiteral("Return")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<WaylandSession::Window> windows = ownWindows();
        return std::none_of(windows.begin(), windows.end(), [&](const WaylandSession::Window& window) {
            return window.title == alert->title;
        });
    }, 15000)) << app.log().toStdString();
}

// Screenshots work on this desktop: a scrolling capture, which streams, is refused for want of the screen-sharing
// portal, with the same advice, and no button that could not help.
TEST(RecordingWithoutScreenSharingWaylandTest, ScrollingCaptureSaysTheDesktopHasNoScreenSharingPortal)
{
    StandInPortalApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://scrolling-capture")));
    const std::optional<WaylandSession::Window> alert = WaylandSession::waitForWindow([&](const WaylandSession::Window& window) {
        return window.pid == app.pid() && !window.title.isEmpty() && window.title != QLatin1String("vellumix");
    }, 15000);
    ASSERT_TRUE(alert.has_value()) << app.log().toStdString();
    EXPECT_EQ(alert->title, QStringLiteral("Vellumix"));
    QString text;
    Desktop::waitUntil([&] {
        text = Desktop::readText(WaylandSession::screenshot().copy(alert->rect)).simplified();
        return text.contains(QStringLiteral("scrolling captures"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("screen-sharing portal"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("scrolling captures"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Open Settings"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Allow screenshots"))) << text.toStdString();
    EXPECT_TRUE(app.log().contains(QLatin1String("This desktop has no screen-sharing portal"))) << app.log().toStdString();
    EXPECT_EQ(session.portal().requests(), 0);
}

// doctor on this desktop says what the alerts say: recording cannot work here, and what to install.
TEST(RecordingWithoutScreenSharingWaylandTest, DoctorNamesWhatToInstall)
{
    StandInPortalApp session;
    const ProcessResult doctor = ProcessRunner::runVellumix({QStringLiteral("doctor")}, session.process().environment());
    const QString report = doctor.out();
    EXPECT_EQ(doctor.exitCode, 1) << report.toStdString() << doctor.err().toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("  screen recording:        NOT available ✗ (ScreenCast portal: not offered)")))
        << report.toStdString();
    EXPECT_TRUE(report.simplified().contains(QStringLiteral("This desktop has no screen-sharing portal, so Vellumix cannot "
                                                            "record the screen or take scrolling captures. Install "
                                                            "xdg-desktop-portal")))
        << report.toStdString();
}
