// The application in a Wayland session whose desktop keeps a screenshot waiting, as one does while its consent
// dialog is up: the application's own session bus has a Screenshot portal of ours that holds its answer until the
// test releases it. Meanwhile the application shows its notice and keeps answering; with the answer the notice goes
// and the picture is kept. Driven from outside as a person would: links sent through a second `vellumix`, windows
// read from the compositor's tree.
#include "Capture/DesktopAnswerWait.h"
#include "support/StandInPortalApp.h"
#include "support/WaylandSession.h"

#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using WaylandSession::Window;

class DesktopAnswerNoticeWaylandTest : public ::testing::Test
{
protected:
    bool startApp() { return session.launch(); }
    bool sendLink(const QString& link) { return session.sendLink(link); }
    std::optional<Window> notice() const
    {
        for (const Window& window : WaylandSession::windows(app.pid())) {
            if (window.title == DesktopAnswerWait::message())
                return window;
        }
        return std::nullopt;
    }
    bool noticeShown() const { return notice().has_value(); }

    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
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

// Keys typed while the desktop is asked go where they went before: the notice takes no focus from the window that
// has it. It sits at the top of the screen, in the middle.
TEST_F(DesktopAnswerNoticeWaylandTest, TheNoticeLeavesTheFocusWhereItWasAndSitsAtTheTop)
{
    QWidget typedInto;
    typedInto.setWindowTitle(QStringLiteral("Typed into"));
    typedInto.resize(400, 300);
    typedInto.show();
    const auto typedIntoFocused = [] {
        return WaylandSession::waitForWindow([](const Window& window) {
            return window.title == QLatin1String("Typed into") && window.focused;
        }, 15000).has_value();
    };
    ASSERT_TRUE(typedIntoFocused());

    portal.answer(1, QString());  // the person cancels, in the end
    portal.hold();
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return noticeShown(); }, 15000)) << app.log().toStdString();
    const std::optional<Window> shown = notice();
    ASSERT_TRUE(shown.has_value());
    EXPECT_FALSE(shown->focused);
    EXPECT_TRUE(typedIntoFocused());
    const QRect output = WaylandSession::screenshot().rect();
    EXPECT_NEAR(shown->rect.center().x(), output.center().x(), 2);
    EXPECT_LE(shown->rect.top(), 40);
    portal.release();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !noticeShown(); }, 15000)) << app.log().toStdString();
}

}  // namespace
