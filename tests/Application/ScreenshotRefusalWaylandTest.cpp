// A desktop that refuses a screenshot, or never answers, refuses that one: the application says what became of it
// in its own words (no privacy page to open), and the next capture asks the desktop again. The person's own Cancel in
// the desktop's dialog is no failure: nothing is said. The desktop is the test's stand-in Screenshot portal; the
// application is driven through links, its alert found in the compositor's tree and answered with the keyboard, and
// what it reported read in its log.
#include "support/StandInPortalApp.h"
#include "support/WaylandSession.h"

#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

TEST(ScreenshotRefusalWaylandTest, EachCaptureAsksTheDesktopAndSaysWhatBecameOfThatOne)
{
    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    struct Case
    {
        const char* name;
        uint code;
        bool answered;
        const char* said;
    };
    const Case cases[] = {
        {"refused", 2, true, "the desktop refused the screenshot"},
        // Within the bound a capture waits for the desktop.
        {"unanswered", 0, false, "the desktop did not answer the request for a screenshot within 30 seconds"},
    };
    int asked = 0;
    for (const Case& c : cases) {
        portal.answer(c.code, QString());
        if (!c.answered)
            portal.hold();
        ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://capture-fullscreen"))) << c.name;
        ++asked;
        EXPECT_TRUE(Desktop::waitUntil([&] { return portal.requests() == asked; }, 15000))
            << c.name << ": the desktop was not asked\n" << app.log().toStdString();
        // The failure's own alert, in the application's name, rather than a permission to grant.
        const auto alert = [&] {
            return WaylandSession::waitForWindow([&](const WaylandSession::Window& window) {
                return window.pid == app.pid() && window.title == QLatin1String("Vellumix");
            }, 60000);
        };
        ASSERT_TRUE(alert().has_value()) << c.name << "\n" << app.log().toStdString();
        EXPECT_TRUE(app.log().contains(QLatin1String(c.said))) << c.name << "\n" << app.log().toStdString();
        for (const WaylandSession::Window& window : WaylandSession::windows(app.pid()))
            EXPECT_NE(window.title, QStringLiteral("Screen Recording Permission Required")) << c.name;
        ASSERT_TRUE(WaylandSession::key(QStringLiteral("Return"))) << c.name;
        ASSERT_TRUE(Desktop::waitUntil([&] {
            const QList<WaylandSession::Window> windows = WaylandSession::windows(app.pid());
            return std::none_of(windows.begin(), windows.end(), [](const WaylandSession::Window& window) {
                return window.title == QLatin1String("Vellumix");
            });
        }, 15000)) << c.name;
    }

    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 40));
    const QString file = app.homePath() + QStringLiteral("/portal-shot.png");
    ASSERT_TRUE(picture.save(file));
    portal.answer(0, QUrl::fromLocalFile(file).toString());
    portal.release();
    ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000)) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().front().pixel(10, 10), qRgb(200, 80, 40));
    EXPECT_EQ(portal.requests(), asked + 1);
}

TEST(ScreenshotRefusalWaylandTest, ACancelInTheDesktopsDialogEndsTheCaptureQuietly)
{
    StandInPortalApp session;
    FakeScreenshotPortal& portal = session.portal();
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch()) << app.log().toStdString();
    const auto alertShown = [&] {
        const QList<WaylandSession::Window> windows = WaylandSession::windows(app.pid());
        return std::any_of(windows.begin(), windows.end(), [](const WaylandSession::Window& window) {
            return window.title == QLatin1String("Vellumix")
                || window.title == QLatin1String("Screen Recording Permission Required");
        });
    };

    for (const char* link : {"vellumix://capture-fullscreen", "vellumix://capture-area"}) {
        const int asked = portal.requests();
        portal.answer(1, QString());
        ASSERT_TRUE(session.sendLink(QString::fromLatin1(link))) << link;
        ASSERT_TRUE(Desktop::waitUntil([&] { return portal.requests() == asked + 1; }, 15000))
            << link << ": the desktop was not asked\n" << app.log().toStdString();

        // The next capture runs at once (an alert would hold it back until it was closed), and no alert comes up
        // meanwhile.
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 200));
        const QString file = app.homePath() + QStringLiteral("/after-cancel.png");
        ASSERT_TRUE(picture.save(file));
        portal.answer(0, QUrl::fromLocalFile(file).toString());
        const int kept = int(app.historyImages().size());
        ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://capture-fullscreen")));
        bool alerted = false;
        ASSERT_TRUE(Desktop::waitUntil([&] {
            alerted = alerted || alertShown();
            return int(app.historyImages().size()) == kept + 1;
        }, 15000)) << link << "\n" << app.log().toStdString();
        EXPECT_FALSE(alerted) << link;
        EXPECT_FALSE(app.log().contains(QLatin1String("cancelled in the desktop's dialog"))) << app.log().toStdString();
        EXPECT_EQ(portal.requests(), asked + 2) << link;
    }
}
