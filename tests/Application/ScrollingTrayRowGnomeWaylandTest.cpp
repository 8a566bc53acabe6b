// The scrolling capture's tray row under mutter, as a person picks it: the area is chosen over the live page on the
// translucent overlay (the session has no screenshot service to take a still picture with), dragged with mutter's
// own remote-desktop pointer, and what the screen shows is read through the ScreenCast stream with the session's
// remembered grant.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/HandScrolledPage.h"
#include "support/MutterAreaOverlay.h"
#include "support/MutterRemoteInput.h"
#include "support/ScreenSharingGrant.h"
#include "support/ScrollingPageFixtures.h"
#include "support/SessionScreen.h"
#include "support/WaylandScrollingCapture.h"
#include "support/WaylandTrayApp.h"

#include <QTest>

#include <gtest/gtest.h>

// Dimmed around the area and clear in it, Start streams it, and Done keeps the page's rows: exactly the area
// dragged.
TEST(ScrollingTrayRowGnomeWaylandTest, TheTrayRowChoosesTheAreaOverTheLivePageAndCaptures)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    const QImage page = ScrollingPageFixtures::noisePage(1920, 4000, 23);
    HandScrolledPage window(page, 40);
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    SessionScreen screen;
    const QPoint probe(900, 500);
    const auto showsThePage = [&](const QColor& seen) { return seen == page.pixelColor(probe); };
    ASSERT_TRUE(Desktop::waitUntil([&] { return showsThePage(screen.colourAt(probe)); }, 15000));

    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    // Away from the top-left corner, where mutter puts a new window of its own choosing.
    const QRect drag(600, 300, 640, 440);
    // The pointer where the drag begins before the overlay comes up under it; moved until it arrives (mutter drops
    // the motions that come while its remote session starts, and one to where the pointer already is).
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return input.moveTo(drag.topLeft() + QPoint(1, 1)) && input.moveTo(drag.topLeft())
               && Desktop::waitUntil([&] { return window.pointer() == drag.topLeft(); }, 1000);
    }, 15000));
    // What the screen shows before the overlay, to see it through the overlay.
    const QImage before = screen.grab(screen.rect());
    ASSERT_TRUE(session.clickTrayRow(QStringLiteral("Capture Scrolling Content")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return MutterAreaOverlay::dimsTheScreen(screen, before, probe); }, 15000))
        << app.log().toStdString();
    ASSERT_TRUE(MutterAreaOverlay::drag(input, screen, before, drag.topLeft(), drag.bottomRight() + QPoint(1, 1)));
    // The pointer leaves the area once the release has ended the drag (the panel's Start shows): on a busy machine
    // the overlay may otherwise see it moving on before the release.
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Start")); }, 15000))
        << app.log().toStdString();
    ASSERT_TRUE(input.moveTo(QPoint(1800, 1000)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Start")); }, 15000))
        << app.log().toStdString();

    const QImage image = WaylandScrollingCapture::keptAtDone(app, 1);
    ASSERT_EQ(image.size(), drag.size()) << app.log().toStdString();
    EXPECT_TRUE(WaylandScrollingCapture::isSliceOfPage(image, page, drag.top(), drag.left()))
        << "the picture starts at page row " << WaylandScrollingCapture::firstPageRow(image, page, drag.left());
    EXPECT_TRUE(app.terminate());
}
