// A desktop that refuses a screenshot, or never answers, refuses that one: the application says what became of it
// in its own words (no privacy page to open), and the next capture asks the desktop again. The desktop is the test's
// stand-in Screenshot portal; the application is driven through links and its alerts read as a screen reader would.
#include "support/AccessibleWindows.h"
#include "support/StandInPortalApp.h"

#include <QUrl>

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
        {"cancelled", 1, true, "the screenshot was cancelled in the desktop's dialog"},
        {"refused", 2, true, "the desktop refused the screenshot"},
        // Within the bound a capture waits for the desktop.
        {"unanswered", 0, false, "portal did not answer within 30 seconds"},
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
        QString shown;
        const bool said = Desktop::waitUntil([&] {
            shown = session.alertTexts(QStringLiteral("Vellumix")).join(QLatin1Char('|'));
            return shown.contains(QLatin1String(c.said));
        }, 60000);
        ASSERT_TRUE(said) << c.name << ": " << shown.toStdString() << "\n" << app.log().toStdString();
        EXPECT_FALSE(AccessibleWindows::shows(app.pid(), QStringLiteral("Open Settings"))) << c.name;
        ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("OK"))) << c.name;
        ASSERT_TRUE(Desktop::waitUntil([&] { return session.alertTexts(QStringLiteral("Vellumix")).isEmpty(); }, 15000))
            << c.name;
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
