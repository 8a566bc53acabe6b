// The application in a Wayland session whose desktop keeps a screenshot waiting, as one does while its consent
// dialog is up: the application's own session bus has a Screenshot portal of ours that holds its answer until the
// test releases it. Meanwhile the application shows its notice and keeps answering; with the answer the notice goes
// and the picture is kept. Driven from outside as a person would: links sent through a second `vellumix`, windows
// read from the compositor's tree.
#include "Capture/DesktopAnswerWait.h"
#include "Platform/BundleInfo.h"
#include "support/AppProcess.h"
#include "support/FakeScreenshotPortal.h"
#include "support/ProcessRunner.h"
#include "support/WaylandSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using WaylandSession::Window;

class DesktopAnswerNoticeWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(portal.isRunning());
        app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        app.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        app.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), portal.address());
    }

    // Started, and holding its instance name on the bus it was given.
    bool startApp()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(portal.address(), QStringLiteral("test-watch"));
        const bool started = app.launch() && Desktop::waitUntil([&] {
            const QDBusReply<uint> owner = bus.interface()->servicePid(BundleInfo::identifier);
            return owner.isValid() && qint64(owner.value()) == app.pid();
        }, 15000);
        QDBusConnection::disconnectFromBus(QStringLiteral("test-watch"));
        return started;
    }
    bool sendLink(const QString& link)
    {
        return ProcessRunner::runVellumix({link}, app.environment()).exitCode == 0;
    }
    std::optional<Window> notice() const
    {
        for (const Window& window : WaylandSession::windows(app.pid())) {
            if (window.title == DesktopAnswerWait::message())
                return window;
        }
        return std::nullopt;
    }
    bool noticeShown() const { return notice().has_value(); }

    FakeScreenshotPortal portal;
    AppProcess app;
};

TEST_F(DesktopAnswerNoticeWaylandTest, TheNoticeShowsWhileTheDesktopKeepsTheScreenshotWaitingAndGoesWithTheAnswer)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    const QString file = app.homePath() + QStringLiteral("/portal-shot.png");
    ASSERT_TRUE(picture.save(file));
    portal.answer(0, QUrl::fromLocalFile(file).toString());
    portal.hold();
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    EXPECT_FALSE(noticeShown());

    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 1; }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return noticeShown(); }, 15000)) << app.log().toStdString();
    // Small and floating, as a notice is, rather than a tile of the tiling desktop that fills the screen.
    const std::optional<Window> shown = notice();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->floating);
    EXPECT_LE(shown->rect.width(), 600);
    EXPECT_LE(shown->rect.height(), 60);

    // The application answers while it waits: its settings open.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://open-settings")));
    EXPECT_TRUE(WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("Settings");
    }, 15000)) << app.log().toStdString();
    EXPECT_TRUE(noticeShown());

    portal.release();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !noticeShown(); }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000)) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().pixel(10, 10), qRgb(30, 160, 90));
    // The desktop took the held picture with the notice on screen: the picture kept is a second one, asked for once
    // the notice had gone.
    EXPECT_EQ(portal.requests(), 2);
}

}  // namespace
