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
#include "support/MutterRemoteInput.h"
#include "support/MutterRemotePointer.h"
#include "support/HandScrolledPage.h"
#include "support/MutterAreaOverlay.h"
#include "support/ScreenSharingGrant.h"
#include "support/ScrollingPageFixtures.h"
#include "support/SessionScreen.h"
#include "support/WaylandTrayApp.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The page row that `image`'s first row shows, from column `pageX`; -1 when none does.
int firstPageRow(const QImage& image, const QImage& page, int pageX)
{
    for (int row = 0; row + image.height() <= page.height(); ++row) {
        if (HandScrolledPage::sameRow(image, 0, page, row, pageX))
            return row;
    }
    return -1;
}

// Whether every row of `image` is the page's, in order, from page row `first`.
bool isSliceOfPage(const QImage& image, const QImage& page, int first, int pageX)
{
    for (int row = 0; row < image.height(); ++row) {
        if (!HandScrolledPage::sameRow(image, row, page, first + row, pageX))
            return false;
    }
    return true;
}

// Whether `image` is the page's slice from page row `first`, column `pageX`, on, row by row.
bool showsPageFrom(const QImage& image, const QImage& page, int first, int pageX)
{
    return !image.isNull() && first >= 0 && isSliceOfPage(image, page, first, pageX);
}

// The bounding box of what the screen shows over the page scrolled by `offset` rows: our windows.
QRect coveredPart(const QImage& shown, const QImage& page, int offset)
{
    const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
    const QImage rows = page.convertToFormat(QImage::Format_RGB32);
    QRect covered;
    for (int y = 0; y < screen.height() && y + offset < rows.height(); ++y) {
        const auto* seen = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* wanted = reinterpret_cast<const QRgb*>(rows.constScanLine(y + offset));
        for (int x = 0; x < screen.width() && x < rows.width(); ++x) {
            if ((seen[x] & 0xffffff) != (wanted[x] & 0xffffff))
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

// Presses Done once the capture's panel is up; the picture kept, once it is in the history as the `count`th.
QImage keepAtDone(AppProcess& app, qsizetype count)
{
    const QString done = QStringLiteral("Done");
    if (!Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), done); }, 60000)
        || !AccessibleWindows::press(app.pid(), done))
        return {};
    Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == count && !images.last().isNull();
    }, 30000);
    const QList<QImage> images = app.historyImages();
    return images.size() == count ? images.last() : QImage();
}

// The link that starts a scrolling capture of `region`, with or without Auto Scroll on from the start.
QString scrollingCaptureLink(const QRect& region, bool autoScroll)
{
    return QStringLiteral("vellumix://scrolling-capture?x=%1&y=%2&width=%3&height=%4&autoscroll=%5")
        .arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height())
        .arg(autoScroll ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace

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
    ASSERT_TRUE(session.openLink(scrollingCaptureLink(region, false)));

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
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, first + row, region.left())) << "row " << row << " of " << image.height();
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
    ASSERT_TRUE(session.openLink(scrollingCaptureLink(first, false)));
    const QImage firstImage = keepAtDone(app, 1);
    ASSERT_EQ(firstImage.size(), first.size()) << app.log().toStdString();
    ASSERT_TRUE(showsPageFrom(firstImage, page, first.top(), first.left()))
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
    ASSERT_TRUE(session.openLink(scrollingCaptureLink(region, false)));
    const QImage image = keepAtDone(app, 2);
    ASSERT_EQ(image.size(), region.size()) << app.log().toStdString();
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, region.top() + row, region.left()))
            << "row " << row << " shows the thumbnail at " << thumbnail.x() << "," << thumbnail.y();
    EXPECT_TRUE(app.terminate());
}

// The tray's row as a person picks it: the area is chosen over the live page, dimmed around the area and clear in
// it (the session has no screenshot service to take a still picture with), Start streams it, and Done keeps the
// page's rows.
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
    // the motions that come while its remote session is starting).
    ASSERT_TRUE(Desktop::waitUntil([&] { return input.moveTo(drag.topLeft()) && window.pointer() == drag.topLeft(); },
                                   15000));
    // What the screen shows before the overlay, to see it through the overlay.
    const QImage before = screen.grab(screen.rect());
    ASSERT_TRUE(session.clickTrayRow(QStringLiteral("Capture Scrolling Content")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return MutterAreaOverlay::dimsTheScreen(screen, before, probe); }, 15000))
        << app.log().toStdString();
    ASSERT_TRUE(MutterAreaOverlay::drag(input, screen, before, drag.topLeft(), drag.bottomRight() + QPoint(1, 1)));
    ASSERT_TRUE(input.moveTo(QPoint(1800, 1000)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Start")); }, 15000))
        << app.log().toStdString();

    const QImage image = keepAtDone(app, 1);
    ASSERT_EQ(image.size(), drag.size()) << app.log().toStdString();
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, drag.top() + row, drag.left())) << "row " << row;
    EXPECT_TRUE(app.terminate());
}

namespace {

bool isQuestionBackground(QRgb pixel)
{
    return qRed(pixel) >= 246 && qGreen(pixel) >= 246 && qBlue(pixel) >= 246;
}

// The body of the desktop's question dialog where the screen shows it: the tallest band of rows that each hold a
// long run of its light background (no row of the noise page does; our hint badge is a short band). Empty when
// no such band shows.
QRect questionBody(const QImage& screen)
{
    constexpr int longRun = 300;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QRect best;
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRect found;
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = isQuestionBackground(row[x]) ? run + 1 : 0;
            if (run >= longRun)
                found |= QRect(x - run + 1, y, run, 1);
        }
        band = found.isEmpty() ? QRect() : band | found;
        if (band.height() > best.height())
            best = band;
    }
    return best;
}

}  // namespace

// Auto Scroll pressed on the panel under mutter: the desktop asks whether the application may send input, the
// person turns on "Allow remote interaction" and presses Share with the mouse, and the page then scrolls by itself
// to its end, though the pointer, last on the panel before the question, does not move again. The picture saved at Done is the page's rows in order, longer than one screen of the region.
TEST(ScrollingAutoScrollGnomeWaylandTest, AutoScrollScrollsThePageOnceTheDesktopAllowsInput)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    const QRect region(660, 290, 600, 500);
    const QImage page = ScrollingPageFixtures::noisePage(1920, 4000, 23);
    HandScrolledPage window(page, 40);
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));

    SessionScreen screen;
    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    ASSERT_TRUE(session.openLink(scrollingCaptureLink(region, true)));
    const QString done = QStringLiteral("Done");
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), done); }, 60000))
        << app.log().toStdString();
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    // A person presses Auto Scroll with the pointer, which rests on the panel's toolbar (centred under the region)
    // until the desktop's question comes up. Over it, a button shows that it is under the pointer.
    const QPoint onToolbar(region.center().x(), region.bottom() + 60);
    const QColor unhovered = screen.colourAt(onToolbar);
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return input.moveTo(onToolbar + QPoint(1, 0)) && input.moveTo(onToolbar) && screen.colourAt(onToolbar) != unhovered;
    }, 15000)) << "the pointer is not on the toolbar";
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Auto Scroll")));

    // The question: its switch at the right of its only row, Share at the right of its title bar.
    QRect body;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        body = questionBody(screen.grab(screen.rect()));
        return body.width() >= 400 && body.height() >= 150;
    }, 30000)) << "the desktop asks nothing\n" << app.log().toStdString();
    // Placed from the body's lower right corner: its plain lower part is all the band finds for certain.
    const QPoint toggle(body.right() - 69, body.bottom() - 226);
    const QPoint share(body.right() - 47, body.bottom() - 277);
    const auto click = [&](QPoint at) {
        // Moved until it arrives (mutter drops a motion that comes just as its remote session starts).
        return input.moveTo(at + QPoint(1, 1)) && input.moveTo(at) && input.button(true) && input.button(false);
    };
    // On, its track turns blue. Pressed again while it is not: a press that comes with the remote pointer's first
    // motion may be lost.
    const auto switchIsOn = [&] {
        const QColor track = screen.colourAt(toggle - QPoint(10, 0));
        return track.isValid() && track.blue() > track.red() + 60;
    };
    ASSERT_TRUE(Desktop::waitUntil([&] { return switchIsOn() || (click(toggle) && Desktop::waitUntil(switchIsOn, 3000)); },
                                   20000)) << "the switch stays off";
    // Share answers once the switch is on. Pressed only once: a second press would land on the page, which mutter
    // would then raise over our panel.
    ASSERT_TRUE(click(share));
    ASSERT_TRUE(Desktop::waitUntil([&] { return questionBody(screen.grab(screen.rect())).height() < 150; }, 30000))
        << "the question stays";

    // The pointer stays where Share was: the page scrolls by itself to its end.
    const int lastOffset = page.height() - window.height();
    EXPECT_TRUE(Desktop::waitUntil([&] { return window.offset() >= lastOffset; }, 120000))
        << "the page stopped at " << window.offset() << " of " << lastOffset << "\n" << app.log().toStdString();
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), done));

    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return !images.isEmpty() && !images.last().isNull();
    }, 30000)) << app.log().toStdString();
    const QImage image = app.historyImages().last();
    ASSERT_EQ(image.width(), region.width());
    EXPECT_GT(image.height(), region.height() * 3) << "only " << image.height() << " rows";
    const int first = firstPageRow(image, page, region.left());
    ASSERT_GE(first, 0) << "the first row is nowhere on the page";
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, first + row, region.left())) << "row " << row << " of " << image.height();
    EXPECT_TRUE(app.terminate());
}
