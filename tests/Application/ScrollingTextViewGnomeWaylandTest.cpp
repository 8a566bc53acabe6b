// Auto Scroll under mutter over a GTK 3 text view, as a person uses it: GTK draws each scroll step in pieces, and
// the stream can catch a frame between them; the window also redraws itself as the focus moves between it and our
// panel. Areas a few rows apart put the text's lines at every place against the area's edges. The desktop asks
// whether the application may send input (its question stands away from the area, answered with mutter's own
// remote-desktop pointer); what the screen shows is read through the ScreenCast stream with the session's grant.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/CorpusPages.h"
#include "support/DesktopQuestion.h"
#include "support/MutterRemoteInput.h"
#include "support/ScreenSharingGrant.h"
#include "support/SessionScreen.h"
#include "support/TextViewWindow.h"
#include "support/WaylandScrollingCapture.h"
#include "support/WaylandTrayApp.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class ScrollingTextViewGnomeWaylandTest : public ::testing::TestWithParam<int>
{
};

// The area's top, in the screen's rows: the text view's first line starts at 185 where mutter places it.
INSTANTIATE_TEST_SUITE_P(AreaTops, ScrollingTextViewGnomeWaylandTest, ::testing::Values(186, 190, 195, 200));

// From the area's first view to the page's end: the panel says it reached the end (never that it lost track), and
// the picture ends with what the area shows there, as tall as the page scrolls.
TEST_P(ScrollingTextViewGnomeWaylandTest, AutoScrollTakesTheWholePageDrawnInPieces)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.txt"));
    const QStringList lines = CorpusPages::sourceCode(QStringLiteral("/usr/include/stdio.h"), 800, 80);
    ASSERT_EQ(lines.size(), 800);
    ASSERT_TRUE(CorpusPages::write(lines, path));
    TextViewWindow view(TextViewWindow::Toolkit::gtk, path, 80, 40, QPoint(20, 40));
    ASSERT_TRUE(view.waitUntilShown());
    const QRect region(100, GetParam(), 388, 580);
    SessionScreen screen;
    // mutter places the view: the area lies on its text, whose background is white past the lines' ends.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return screen.colourAt(region.topRight()) == Qt::white && screen.colourAt(region.bottomRight()) == Qt::white;
    }, 15000)) << "the text view is elsewhere";

    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    ASSERT_TRUE(session.openLink(WaylandScrollingCapture::link(region, true)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Done")); }, 60000))
        << app.log().toStdString();
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Auto Scroll")));
    QString unanswered;
    const std::optional<QPoint> share = DesktopQuestion::turnSwitchOn(screen, input, unanswered, 700 /* right of the view */);
    ASSERT_TRUE(share) << unanswered.toStdString() << "\n" << app.log().toStdString();
    ASSERT_TRUE(DesktopQuestion::click(input, *share));
    // The pointer goes onto the area, where the wheel steps reach the view.
    ASSERT_TRUE(input.moveTo(region.center()));

    const QString lostTrack = QStringLiteral("Lost track — scroll back a little to reconnect.");
    const QString reachedEnd = QStringLiteral("Reached the end — click Done to save.");
    QString said;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        for (const QString& ending : {reachedEnd, lostTrack}) {
            if (AccessibleWindows::shows(app.pid(), ending)) {
                said = ending;
                return true;
            }
        }
        return false;
    }, 120000)) << app.log().toStdString();
    EXPECT_EQ(said.toStdString(), reachedEnd.toStdString());
    // What the area shows once the view has come to rest: GTK draws the last step in pieces, the screen cast brings
    // them a frame apart, and then the glow GTK draws along the edge the page was scrolled against fades, a few
    // rows at a time, over some 300 ms of its frame clock. At rest, the area shows the same for half a second.
    QImage shown;
    QElapsedTimer sameSince;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        QImage now = screen.grab(region).convertToFormat(QImage::Format_RGB32);
        if (shown.isNull() || now != shown) {
            shown = std::move(now);
            sameSince.start();
            return false;
        }
        return sameSince.elapsed() >= 500;
    }, 15000)) << "the view keeps changing";
    const QImage image = WaylandScrollingCapture::keptAtDone(app, 1).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), region.width()) << app.log().toStdString();
    // The view scrolls its text (800 lines and the empty one after the last newline) past its own height.
    const int scrolled = int(lines.size() + 1) * view.lineHeight() - view.textArea().height();
    EXPECT_EQ(image.height(), scrolled + region.height());
    EXPECT_TRUE(image.copy(0, image.height() - region.height(), region.width(), region.height()) == shown)
        << "the picture does not end with what the area shows";
    EXPECT_TRUE(app.terminate());
}
