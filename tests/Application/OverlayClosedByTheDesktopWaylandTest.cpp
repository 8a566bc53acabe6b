// The area overlay closed from outside, as a person does it through the desktop (Alt+F4 under mutter, `swaymsg kill`
// under sway) rather than with Escape: the showing ends as a cancel and the next request runs. Driven from outside:
// links through a second `vellumix`, keys through the compositor, the screen read from the compositor.
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/AppProcess.h"
#include "support/MutterRemoteInput.h"
#include "support/ProcessRunner.h"
#include "support/ScreenSharingGrant.h"
#include "support/SessionScreen.h"
#include "support/StatusNotifierPanel.h"
#include "support/WaylandSession.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace OverlayClosedByTheDesktopWayland {

const QColor windowColour(32, 128, 192);

class ColourWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), windowColour); }
};

bool near(const QColor& seen, const QColor& wanted)
{
    return seen.isValid() && std::abs(seen.red() - wanted.red()) < 24
           && std::abs(seen.green() - wanted.green()) < 24 && std::abs(seen.blue() - wanted.blue()) < 24;
}

class OverlayClosedByTheDesktopWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        if (!ScreenSharingGrant::token().isEmpty())
            UserDefaults::atFile(app.settingsPath())->set(WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token());
    }

    QColor middle() { return screen.colourAt(screen.rect().center()); }
    bool waitForTheMiddle(const std::function<bool(const QColor&)>& accept)
    {
        return Desktop::waitUntil([&] { return accept(middle()); }, 15000);
    }
    bool overlayShown()
    {
        return waitForTheMiddle([](const QColor& colour) { return colour.isValid() && !near(colour, windowColour); });
    }
    bool windowShown()
    {
        return waitForTheMiddle([](const QColor& colour) { return near(colour, windowColour); });
    }
    // What a person does to close the focused window through the desktop.
    bool closeFromOutside()
    {
        if (SessionScreen::isSway())
            return WaylandSession::swaymsg({QStringLiteral("[pid=%1]").arg(app.pid()), QStringLiteral("kill")});
        return keyboard.press({Keysym::leftAlt, Keysym::f4});
    }
    bool escape()
    {
        if (SessionScreen::isSway())
            return WaylandSession::key(QStringLiteral("Escape"));
        return keyboard.press({Keysym::escape});
    }

    StatusNotifierPanel panel;
    AppProcess app;
    SessionScreen screen;
    MutterRemoteInput keyboard;
};

TEST_F(OverlayClosedByTheDesktopWaylandTest, ClosingTheOverlayCancelsItAndTheNextLinkShowsItAgain)
{
    ColourWindow window;
    window.setWindowTitle(QStringLiteral("vx-colour"));
    window.showMaximized();
    ASSERT_TRUE(windowShown()) << middle().name().toStdString();
    ASSERT_TRUE(SessionScreen::isSway() || keyboard.isReady());
    ASSERT_TRUE(panel.isRegistered() && app.launch());
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.ownsInstanceName() && !panel.items().isEmpty(); }, 15000));

    ASSERT_EQ(ProcessRunner::runVellumix({"vellumix://record-screen"}, app.environment()).exitCode, 0);
    ASSERT_TRUE(overlayShown()) << app.log().toStdString();
    ASSERT_TRUE(closeFromOutside());
    ASSERT_TRUE(windowShown()) << "the overlay went";

    // The flow ended: the same link shows the overlay again, and Escape ends that one too.
    ASSERT_EQ(ProcessRunner::runVellumix({"vellumix://record-screen"}, app.environment()).exitCode, 0);
    EXPECT_TRUE(overlayShown()) << app.log().toStdString();
    ASSERT_TRUE(escape());
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(app.terminate());
}

}  // namespace OverlayClosedByTheDesktopWayland
