// The scrolling capture link under mutter, as a person uses it: mutter places every new window of a program where
// its own rules say (over a full-screen page: near the top-left corner), so the capture's panel and preview must
// still keep off the region the screen-sharing stream shows, or the stitcher sees our panel among the scrolled
// page's rows and loses track of the page. What the screen shows is read through the ScreenCast stream with the
// session's remembered grant; the wheel turns through mutter's own remote-desktop pointer, and Done is pressed
// through the accessibility bus, as a screen reader's user does.
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/MutterRemotePointer.h"
#include "support/HandScrolledPage.h"
#include "support/ScreenSharingGrant.h"
#include "support/ScrollingPageFixtures.h"
#include "support/SessionScreen.h"
#include "support/WaylandScrollingCapture.h"
#include "support/WaylandTrayApp.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace WaylandScrollingCapture;

// A region of the scrolled page: where mutter would put our windows itself (near the top-left corner), elsewhere,
// and at the screen's left edge, where the outline has no room beside the region.
class ScrollingCaptureGnomeWaylandTest : public ::testing::TestWithParam<QRect>
{
};

INSTANTIATE_TEST_SUITE_P(Regions, ScrollingCaptureGnomeWaylandTest,
                         ::testing::Values(QRect(100, 100, 600, 500), QRect(660, 290, 600, 500),
                                           QRect(0, 290, 600, 500)));

TEST_P(ScrollingCaptureGnomeWaylandTest, ThePanelAndPreviewKeepOffTheRegionWhereverMutterWouldPlaceWindows)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    const QRect region = GetParam();
    const QImage page = ScrollingPageFixtures::noisePage(1920, 4000, 23);
    HandScrolledPage window(page, 40);
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));

    const std::unique_ptr<UserDefaults> streamSettings
        = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token()}});
    WaylandStreamGrabber stream(*streamSettings, WaylandStreamGrabber::Options {});
    // What the stream shows of the region is the page at its current offset, and nothing of ours over it.
    const auto regionShowsThePage = [&] {
        const QImage shown = stream.grab(region);
        return !shown.isNull() && isSliceOfPage(shown, page, window.offset() + region.top(), region.left());
    };
    ASSERT_TRUE(Desktop::waitUntil(regionShowsThePage, 15000));

    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    ASSERT_TRUE(session.openLink(link(region, false)));

    // The panel is up once its buttons are. The person turns the wheel over the region a notch at a time from then
    // on: it reaches the page through whatever of ours lies over the screen.
    const QString done = QStringLiteral("Done");
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), done); }, 60000))
        << app.log().toStdString();
    MutterRemotePointer pointer;
    ASSERT_TRUE(pointer.isReady());
    ASSERT_TRUE(pointer.moveTo(region.center()));
    QTimer wheel;
    QObject::connect(&wheel, &QTimer::timeout, &window, [&] {
        if (window.offset() < 1200)
            pointer.scrollDown();
    });
    wheel.start(150);
    ASSERT_TRUE(Desktop::waitUntil([&] { return window.offset() >= 1200; }, 60000))
        << "the page took " << window.offset() / 40 << " notches";
    wheel.stop();
    // With the panel and the preview up, the region shows the page's last rows and nothing of ours.
    EXPECT_TRUE(Desktop::waitUntil(regionShowsThePage, 15000)) << "something covers the region";
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), done));

    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return !images.isEmpty() && !images.last().isNull();
    }, 30000)) << app.log().toStdString();
    const QImage image = app.historyImages().last();
    ASSERT_EQ(image.width(), region.width());
    // The frames were joined over most of the scroll: nothing lost track of the page on the way.
    EXPECT_GT(image.height(), region.height() + 600) << "only " << image.height() << " rows";
    // Every row is the page's, in order: none of our panel's or preview's pixels.
    const int first = firstPageRow(image, page, region.left());
    ASSERT_GE(first, 0) << "the first row is nowhere on the page";
    EXPECT_TRUE(isSliceOfPage(image, page, first, region.left())) << "the rows from page row " << first;
    EXPECT_TRUE(app.terminate());
}

// The previous capture's thumbnail, which mutter puts where its rules say, lies over the next capture's region: the
// picture is the page's alone.
TEST(ScrollingThumbnailGnomeWaylandTest, AThumbnailOverTheRegionIsLeftOutOfThePicture)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    const QImage page = ScrollingPageFixtures::noisePage(1920, 4000, 23);
    HandScrolledPage window(page, 40);
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    SessionScreen screen;
    ASSERT_TRUE(Desktop::waitUntil([&] { return coveredPart(screen.grab(screen.rect()), page, 0).isEmpty(); }, 15000));

    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    const QRect first(660, 290, 600, 500);
    ASSERT_TRUE(session.openLink(link(first, false)));
    const QImage firstImage = keptAtDone(app, 1);
    ASSERT_EQ(firstImage.size(), first.size()) << app.log().toStdString();
    ASSERT_TRUE(isSliceOfPage(firstImage, page, first.top(), first.left()))
        << "the first picture starts at page row " << firstPageRow(firstImage, page, first.left());
    // Its thumbnail comes up.
    QRect thumbnail;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        thumbnail = coveredPart(screen.grab(screen.rect()), page, 0);
        return thumbnail.width() >= 100 && thumbnail.height() >= 60;
    }, 20000)) << "no thumbnail shows";

    // A region around the thumbnail's middle, with room below it for the panel.
    QRect region(QPoint(0, 0), QSize(600, 500));
    region.moveCenter(thumbnail.center());
    region.moveLeft(std::clamp(region.left(), 0, 1920 - region.width()));
    region.moveTop(std::clamp(region.top(), 0, 1080 - 200 - region.height()));
    ASSERT_TRUE(region.intersects(thumbnail)) << thumbnail.x() << "," << thumbnail.y();
    ASSERT_TRUE(session.openLink(link(region, false)));
    const QImage image = keptAtDone(app, 2);
    ASSERT_EQ(image.size(), region.size()) << app.log().toStdString();
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, region.top() + row, region.left()))
            << "row " << row << " shows the thumbnail at " << thumbnail.x() << "," << thumbnail.y();
    EXPECT_TRUE(app.terminate());
}
