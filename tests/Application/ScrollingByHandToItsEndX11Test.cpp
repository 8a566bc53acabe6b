// A person scrolls a page by hand, in bursts of the wheel, down to its end, and leaves it standing there while its
// last line goes on changing in place (a command's progress bar). The page stands at its end after moving: the
// panel never says it lost track, however long it stands, and Done keeps the page from the area's top to its end,
// every row once.
#include "support/AppProcess.h"
#include "support/HandScrolledPage.h"
#include "support/ScrollingCapturePanel.h"
#include "support/ScrollingPageFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ScrollingByHandToItsEndX11 {

TEST(ScrollingByHandToItsEndX11Test, APageStandingAtItsEndWithALiveLineIsNotLost)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QImage page = ScrollingPageFixtures::textPage(640, 3000, 81);
    HandScrolledPage window(page, 40);
    window.setGeometry(200, 150, 640, 480);
    // The live line lies inside the area, above its bottom.
    const QRect liveLine(20, 400, 400, 20);
    window.showLiveLineAtTheEnd(liveLine, 250);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    const QPoint origin = window.geometry().topLeft();
    const QRect region(origin + QPoint(20, 20), QSize(600, 440));

    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://scrolling-capture?x=%1&y=%2&width=%3&height=%4&autoscroll=true")
                                 .arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height())));
    const std::optional<ScrollingCapturePanel::Buttons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();

    // Bursts of three wheel clicks, each once the page has shown the one before.
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    const int end = page.height() - window.height();
    while (window.offset() < end) {
        const int before = window.offset();
        const QImage shown = Desktop::screenshot(region);
        Desktop::xdotool({"click", "--repeat", "3", "--delay", "40", "5"});
        ASSERT_TRUE(Desktop::waitUntil([&] { return window.offset() > before; })) << "the page stands at " << before;
        ASSERT_TRUE(Desktop::waitUntilChanged(region, shown));
    }
    // It stands at its end while its last line moves on a dozen times.
    ASSERT_TRUE(Desktop::waitUntil([&] { return window.liveLineTicks() >= 12; }, 30000));
    QString said;
    ASSERT_TRUE(ScrollingCapturePanel::waitUntilItSays(*buttons, [](const QString&) { return true; }, said, 20000));
    EXPECT_FALSE(said.contains(QStringLiteral("Lost track"))) << "the panel says: " << said.toStdString();

    const QImage picture = ScrollingCapturePanel::keptAtDone(app, buttons->done.center(), region.height(), 60000);
    ASSERT_FALSE(picture.isNull()) << app.log().toStdString();
    ASSERT_EQ(picture.height(), end + region.height());
    // Every row is the page's, but the live line's at the end, which shows whatever it showed at Done.
    const int liveTop = picture.height() - region.height() + liveLine.top() - 20;
    for (int y = 0; y < picture.height(); ++y) {
        if (y >= liveTop && y < liveTop + liveLine.height())
            continue;
        ASSERT_TRUE(HandScrolledPage::sameRow(picture, y, page, 20 + y, 20)) << "row " << y << " of the picture";
    }
}

}  // namespace ScrollingByHandToItsEndX11
