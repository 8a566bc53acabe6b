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
    // A one-colour picture of the output's size in the application's home, as the portal's file URI.
    QString flatPicture(const QColor& colour, const QString& name) const
    {
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = app.homePath() + QLatin1Char('/') + name;
        return picture.save(file) ? QUrl::fromLocalFile(file).toString() : QString();
    }

    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
};

TEST_F(DesktopAnswerNoticeWaylandTest, TheNoticeShowsWhileTheDesktopKeepsTheScreenshotWaitingAndGoesWithTheAnswer)
{
    const QString file = flatPicture(QColor(30, 160, 90), QStringLiteral("portal-shot.png"));
    ASSERT_FALSE(file.isEmpty());
    portal.answer(0, file);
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

    // The desktop's picture does not show the notice (taken before it came up): it is kept, and the desktop is not
    // asked again. A second request would be held, and no picture kept.
    portal.answerHeld(0, file);
    EXPECT_TRUE(Desktop::waitUntil([&] { return !noticeShown(); }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000))
        << "requests: " << portal.requests() << "\n" << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().pixel(10, 10), qRgb(30, 160, 90));
    EXPECT_EQ(portal.requests(), 1);
    portal.release();
}

// The desktop took its picture with the notice on screen, as one does once the person has answered its dialog: the
// picture kept is a second one, asked for once the notice has gone. The notice is a pill over what lies under it.
TEST_F(DesktopAnswerNoticeWaylandTest, APictureShowingTheNoticeIsTakenAgainWithoutIt)
{
    const QString flat = flatPicture(QColor(200, 40, 160), QStringLiteral("second-shot.png"));
    ASSERT_FALSE(flat.isEmpty());
    portal.hold();
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 1; }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return noticeShown(); }, 15000)) << app.log().toStdString();
    // What the screen shows now, the notice painted in it, from the compositor itself.
    const std::optional<Window> shown = notice();
    ASSERT_TRUE(shown.has_value());
    QImage withNotice;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        withNotice = WaylandSession::screenshot();
        return !withNotice.isNull()
            && withNotice.pixelColor(QPoint(shown->rect.left() + 8, shown->rect.center().y())).lightness() > 128;
    }, 10000)) << "the notice is not painted";
    // A pill: its corners show what lies under the notice (the output's black), not a light square.
    for (const QPoint corner : {shown->rect.topLeft() + QPoint(1, 1), shown->rect.bottomRight() - QPoint(1, 1)})
        EXPECT_LT(withNotice.pixelColor(corner).lightness(), 60) << corner.x() << "," << corner.y();
    const QString screenFile = app.homePath() + QStringLiteral("/screen-with-notice.png");
    ASSERT_TRUE(withNotice.save(screenFile));

    portal.answerHeld(0, QUrl::fromLocalFile(screenFile).toString());
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 1; }, 15000))
        << "the desktop was not asked again\n" << app.log().toStdString();
    EXPECT_FALSE(noticeShown());
    portal.answerHeld(0, flat);
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000)) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().pixel(10, 10), qRgb(200, 40, 160));
    EXPECT_EQ(portal.requests(), 2);
    portal.release();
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
