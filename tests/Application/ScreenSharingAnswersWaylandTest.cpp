// What the desktop answers when a scrolling capture asks it to share the screen: the person's own Cancel in its
// question ends the capture without a word, as Escape on the overlay does; a desktop that refuses is named as the
// one that refused, with what the person can do about it, and later captures that would stream are told so before
// the person chooses an area. The desktop is the test's stand-in portal, whose
// screen-sharing Start gives the answer each case chose; the application is driven through links, its alert found
// in the compositor's tree and read from the screen.
#include "support/StandInPortalApp.h"
#include "support/WaylandSession.h"

#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace ScreenSharingAnswersWayland {

const QString areaLink = QStringLiteral("vellumix://scrolling-capture?x=200&y=150&width=600&height=400&autoscroll=false");

std::optional<WaylandSession::Window> alertOf(const AppProcess& app, int timeoutMs)
{
    return WaylandSession::waitForWindow([&](const WaylandSession::Window& window) {
        return window.pid == app.pid() && (window.title == QLatin1String("Vellumix")
                                           || window.title == QLatin1String("Screen Recording Permission Required"));
    }, timeoutMs);
}

TEST(ScreenSharingAnswersWaylandTest, ACancelInTheDesktopsQuestionEndsTheScrollingCaptureQuietly)
{
    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
    portal.offerScreenCast(1);
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    ASSERT_TRUE(session.sendLink(areaLink));
    ASSERT_TRUE(Desktop::waitUntil([&] { return portal.screenCastStarts() == 1; }, 15000)) << app.log().toStdString();
    // A screenshot asked for next runs at once (an alert would hold it back until it was closed), and no alert
    // comes up meanwhile.
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 90));
    const QString file = app.homePath() + QStringLiteral("/after-cancel.png");
    ASSERT_TRUE(picture.save(file));
    portal.answer(0, QUrl::fromLocalFile(file).toString());
    ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    bool alerted = false;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        alerted = alerted || alertOf(app, 0).has_value();
        return app.historyImages().size() == 1;
    }, 15000)) << app.log().toStdString();
    EXPECT_FALSE(alerted) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().pixel(10, 10), qRgb(40, 160, 90));
}

TEST(ScreenSharingAnswersWaylandTest, ARefusalNamesTheDesktopAndWhatToDo)
{
    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
    portal.offerScreenCast(2);
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    ASSERT_TRUE(session.sendLink(areaLink));
    const std::optional<WaylandSession::Window> alert = alertOf(app, 15000);
    ASSERT_TRUE(alert.has_value()) << app.log().toStdString();
    EXPECT_EQ(alert->title, QStringLiteral("Vellumix"));
    QString text;
    Desktop::waitUntil([&] {
        text = Desktop::readText(WaylandSession::screenshot().copy(alert->rect)).simplified();
        return text.contains(QStringLiteral("vellumix doctor"));
    });
    // Said as what failed, in a sentence of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("Capture failed: the desktop refused to share the screen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vellumix doctor"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Open Settings"))) << text.toStdString();
    EXPECT_EQ(portal.screenCastStarts(), 1);
    ASSERT_TRUE(WaylandSession::key(QStringLiteral("Return")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return WaylandSession::windows(app.pid()).isEmpty(); }, 15000))
        << app.log().toStdString();

    // Refused when asked afresh, it cannot share in this session: a recording, and another scrolling capture, are
    // told so at once, before anyone chooses an area for nothing, and the desktop is not asked again.
    for (const QString& link : {QStringLiteral("vellumix://record-screen"), areaLink}) {
        ASSERT_TRUE(session.sendLink(link));
        const std::optional<WaylandSession::Window> told = alertOf(app, 15000);
        ASSERT_TRUE(told.has_value()) << link.toStdString() << "\n" << app.log().toStdString();
        EXPECT_EQ(WaylandSession::windows(app.pid()).size(), 1) << link.toStdString() << ": an overlay came up";
        Desktop::waitUntil([&] {
            text = Desktop::readText(WaylandSession::screenshot().copy(told->rect)).simplified();
            return text.contains(QStringLiteral("start Vellumix again"));
        });
        EXPECT_TRUE(text.contains(QStringLiteral("refused to share the screen"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("start Vellumix again"))) << text.toStdString();
        EXPECT_EQ(portal.screenCastStarts(), 1) << link.toStdString();
        ASSERT_TRUE(WaylandSession::key(QStringLiteral("Return")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return WaylandSession::windows(app.pid()).isEmpty(); }, 15000))
            << link.toStdString();
    }
}

}  // namespace ScreenSharingAnswersWayland
