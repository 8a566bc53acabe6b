// The record-screen link in a Wayland session, as a person uses it: the area overlay comes up at once, and nothing
// asks the desktop's Screenshot portal (which plain mutter never answers) on the way. What the
// screen shows is read from the compositor: grim under sway, the ScreenCast stream with the session's remembered
// grant under mutter.
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/AppProcess.h"
#include "support/ProcessRunner.h"
#include "support/ScreenSharingGrant.h"
#include "support/StatusNotifierPanel.h"
#include "support/WaylandSession.h"

#include <QPainter>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace RecordScreenWayland {

const QColor windowColour(32, 128, 192);

class ColourWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), windowColour); }
};

bool near(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) < 24 && std::abs(seen.green() - wanted.green()) < 24
           && std::abs(seen.blue() - wanted.blue()) < 24;
}

class RecordScreenWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        // The application starts its recordings with the grant the person gave once (none under sway).
        if (!ScreenSharingGrant::token().isEmpty())
            UserDefaults::atFile(app.settingsPath())->set(WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token());
    }

    // What the output shows at `x` and `y` times its width and height.
    QColor shownAt(double x, double y)
    {
        if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
            const QImage shot = WaylandSession::screenshot();
            return shot.isNull() ? QColor() : shot.pixelColor(int(shot.width() * x), int(shot.height() * y));
        }
        if (!m_stream) {
            const std::unique_ptr<UserDefaults> settings
                = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token()}});
            m_stream = std::make_unique<WaylandStreamGrabber>(*settings, WaylandStreamGrabber::Options {});
        }
        const QRect screen = m_stream->screenRect();
        const QPoint at(int(screen.width() * x), int(screen.height() * y));
        return m_stream->grab(QRect(at, QSize(1, 1))).pixelColor(0, 0);
    }
    QColor middleOfTheScreen() { return shownAt(0.5, 0.5); }

    bool waitForTheMiddleToShow(const QColor& colour, int timeoutMs)
    {
        return Desktop::waitUntil([&] { return near(middleOfTheScreen(), colour); }, timeoutMs);
    }

    bool startApp()
    {
        return m_panel.isRegistered() && app.launch()
            && Desktop::waitUntil([&] { return app.ownsInstanceName() && !m_panel.items().isEmpty(); }, 15000);
    }

    StatusNotifierPanel m_panel;
    AppProcess app;
    std::unique_ptr<WaylandStreamGrabber> m_stream;
};

TEST_F(RecordScreenWaylandTest, TheLinkShowsTheLiveScreenDimmedUnderTheAreaOverlayWithoutAskingForAScreenshot)
{
    if (const auto refused = ScreenSharingGrant::refusal(); refused && qEnvironmentVariableIsEmpty("SWAYSOCK"))
        GTEST_SKIP() << "this desktop does not share its screen here: " << refused->toStdString();
    ColourWindow window;
    window.setWindowTitle(QStringLiteral("vx-colour"));
    window.showMaximized();
    ASSERT_TRUE(waitForTheMiddleToShow(windowColour, 15000)) << middleOfTheScreen().name().toStdString();

    QProcess monitor;
    monitor.start("dbus-monitor", {"--session", "interface='org.freedesktop.portal.Screenshot'"});
    ASSERT_TRUE(monitor.waitForStarted());
    // It is listening once it has said so (the bus's own greeting to it).
    ASSERT_TRUE(monitor.waitForReadyRead(10000));

    ASSERT_TRUE(startApp());
    ASSERT_EQ(ProcessRunner::runVellumix({"vellumix://record-screen"}, app.environment()).exitCode, 0);
    // The overlay covers the window, well within the half minute a Screenshot request that nobody answers takes.
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QColor middle = middleOfTheScreen();
        return middle.isValid() && !near(middle, windowColour);
    }, 15000)) << app.log().toStdString();
    // The window shows through the overlay, dimmed, so the person sees what they choose: not a dark grey screen.
    // Read away from the middle, where the overlay's hint is.
    const QColor dimmed(20, 65, 95);
    EXPECT_TRUE(Desktop::waitUntil([&] { return near(shownAt(0.25, 0.25), dimmed); }, 10000))
        << shownAt(0.25, 0.25).name().toStdString();

    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        // Escape leaves the screen as it was.
        ASSERT_TRUE(WaylandSession::key(QStringLiteral("Escape")));
        EXPECT_TRUE(waitForTheMiddleToShow(windowColour, 10000)) << middleOfTheScreen().name().toStdString();
    }
    EXPECT_TRUE(app.terminate());
    monitor.terminate();
    monitor.waitForFinished();
    const QString traffic = QString::fromUtf8(monitor.readAllStandardOutput());
    EXPECT_FALSE(traffic.contains(QLatin1String("member=Screenshot"))) << traffic.toStdString();
}

}  // namespace RecordScreenWayland
