// The application in a Wayland session whose desktop takes its time over a screenshot, as one does while its consent
// dialog is up or when it is slow: the application's own session bus has a Screenshot portal of ours that holds its
// answer until the test gives it, with a picture of the screen as it is then, as a desktop takes it once the person
// has answered. Nothing of ours comes over the screen meanwhile (it would be in that picture), the application keeps
// answering, and the desktop's one picture is kept: the desktop, which may ask the person each time, is asked once.
// Driven from outside as a person would: links sent through a second `vellumix`, windows read from the compositor's
// tree.
#include "support/StandInPortalApp.h"
#include "support/TypedIntoWindow.h"
#include "support/WaylandSession.h"

#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using WaylandSession::Window;

class SlowDesktopScreenshotWaylandTest : public ::testing::Test
{
protected:
    bool startApp() { return session.launch(); }
    bool sendLink(const QString& link) { return session.sendLink(link); }
    // Windows of ours other than the one named `except`.
    QList<Window> ownWindowsBut(const QString& except) const
    {
        QList<Window> shown;
        for (const Window& window : WaylandSession::windows(app.pid())) {
            if (window.title != except)
                shown << window;
        }
        return shown;
    }

    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
};

TEST_F(SlowDesktopScreenshotWaylandTest, NothingOfOursComesUpWhileTheDesktopTakesItsTimeAndItsOnePictureIsKept)
{
    portal.hold();
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 1; }, 15000)) << app.log().toStdString();
    QElapsedTimer asked;
    asked.start();

    // The application answers while it waits: its settings open.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://open-settings")));
    ASSERT_TRUE(WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("Settings");
    }, 15000)) << app.log().toStdString();

    // The desktop answers two seconds after it was asked, with the screen as it is then; nothing but the settings,
    // which the person opened, is of ours (the notice came up after half a second, and was in the picture).
    Desktop::waitUntil([&] { return !ownWindowsBut(QStringLiteral("Settings")).isEmpty(); },
                       int(std::max<qint64>(0, 2000 - asked.elapsed())));
    EXPECT_TRUE(ownWindowsBut(QStringLiteral("Settings")).isEmpty())
        << "shown: " << ownWindowsBut(QStringLiteral("Settings")).value(0).title.toStdString();
    const QImage screen = WaylandSession::screenshot();
    ASSERT_FALSE(screen.isNull());
    const QString file = app.homePath() + QStringLiteral("/desktop-picture.png");
    ASSERT_TRUE(screen.save(file));
    portal.answerHeld(0, QUrl::fromLocalFile(file).toString());

    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000))
        << "requests: " << portal.requests() << "\n" << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().size(), screen.size());
    EXPECT_EQ(app.historyImages().front().pixel(screen.width() / 2, 30), screen.pixel(screen.width() / 2, 30));
    EXPECT_EQ(portal.requests(), 1);
    EXPECT_EQ(portal.heldRequests(), 0);
    portal.release();
}

// Keys typed while the desktop is asked go where they went before: nothing of ours takes the focus meanwhile.
TEST_F(SlowDesktopScreenshotWaylandTest, TheFocusStaysWhereItWasWhileTheDesktopIsAsked)
{
    const TypedIntoWindow typedInto;
    ASSERT_TRUE(typedInto.waitUntilFocused());

    portal.answer(1, QString());  // the person cancels, in the end
    portal.hold();
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 1; }, 15000)) << app.log().toStdString();
    EXPECT_TRUE(typedInto.waitUntilFocused());
    portal.release();
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.heldRequests() == 0; }, 15000));
    EXPECT_TRUE(typedInto.waitUntilFocused());
    EXPECT_TRUE(WaylandSession::windows(app.pid()).isEmpty()) << WaylandSession::windows(app.pid()).value(0).title.toStdString();
}

}  // namespace
