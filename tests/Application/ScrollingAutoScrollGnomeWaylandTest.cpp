// Auto Scroll under mutter, as a person uses it: the desktop asks whether the application may send input, with its
// dialog over the capture area (the panel says it asks, never that it lost track), and the page then scrolls by
// itself to its end. What the screen shows is read
// through the ScreenCast stream with the session's remembered grant; the person's pointer and clicks are mutter's own
// remote-desktop pointer.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/DesktopQuestion.h"
#include "support/HandScrolledPage.h"
#include "support/MutterRemoteInput.h"
#include "support/ScreenSharingGrant.h"
#include "support/ScrollingCapturePanel.h"
#include "support/ScrollingPageFixtures.h"
#include "support/SessionScreen.h"
#include "support/WaylandScrollingCapture.h"
#include "support/WaylandTrayApp.h"

#include <QTest>

#include <iostream>

#include <gtest/gtest.h>

namespace {

// The panel's toolbar where the screen shows it under `region` over the page at offset 0: what of the band below
// the region's outline is not the page's.
QRect toolbarUnder(const QImage& shown, const QImage& page, const QRect& region)
{
    const QRect band(region.left() - 100, region.bottom() + 8, region.width() + 200, 150);
    return WaylandScrollingCapture::coveredPart(shown.copy(band), page.copy(band), 0).translated(band.topLeft());
}

}  // namespace

// How the person presses Auto Scroll: through the accessibility bus, as a screen reader's user does, or with a click
// of the pointer, which the panel then holds until the desktop's question comes up.
enum class Press { throughAccessibility, withAClick };

class ScrollingAutoScrollGnomeWaylandTest : public ::testing::TestWithParam<Press>
{
};

INSTANTIATE_TEST_SUITE_P(Presses, ScrollingAutoScrollGnomeWaylandTest,
                         ::testing::Values(Press::throughAccessibility, Press::withAClick),
                         [](const ::testing::TestParamInfo<Press>& press) {
                             return press.param == Press::withAClick ? "WithAClick" : "ThroughAccessibility";
                         });

// The person turns on "Allow remote interaction" and presses Share with the mouse, over the area; the pointer does
// not move again. The page scrolls to its end, and the picture saved at Done is the page's rows from the area's top
// down to the last row the area shows, each once and in order.
TEST_P(ScrollingAutoScrollGnomeWaylandTest, AutoScrollScrollsThePageToItsEndOnceTheDesktopAllowsInput)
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
    ASSERT_TRUE(session.openLink(WaylandScrollingCapture::link(region, true)));
    const QString done = QStringLiteral("Done");
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), done); }, 60000))
        << app.log().toStdString();
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    // The pointer goes to Auto Scroll on the panel's toolbar (centred under the region); over it, the button shows
    // that it is under the pointer.
    std::optional<ScrollingCapturePanel::Buttons> buttons;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        buttons = ScrollingCapturePanel::inBar(toolbarUnder(screen.grab(screen.rect()), page, region));
        return buttons.has_value();
    }, 15000)) << "no toolbar under the region";
    const QPoint onAutoScroll = buttons->autoScroll.center();
    const QColor unhovered = screen.colourAt(onAutoScroll);
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return input.moveTo(onAutoScroll + QPoint(1, 0)) && input.moveTo(onAutoScroll)
               && Desktop::waitUntil([&] { return screen.colourAt(onAutoScroll) != unhovered; }, 1000);
    }, 15000)) << "the pointer is not on Auto Scroll";
    if (GetParam() == Press::withAClick)
        ASSERT_TRUE(input.button(true) && input.button(false));
    else
        ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Auto Scroll")));
    QString unanswered;
    const std::optional<QPoint> share = DesktopQuestion::turnSwitchOn(screen, input, unanswered);
    ASSERT_TRUE(share) << unanswered.toStdString() << "\n" << app.log().toStdString();
    // The question has lain over the area for a while: nothing has scrolled, so nothing is lost, and the panel says
    // what goes on.
    EXPECT_FALSE(AccessibleWindows::shows(app.pid(), QStringLiteral("Lost track — scroll back a little to reconnect.")))
        << "the panel says it lost track before anything scrolled";
    EXPECT_TRUE(AccessibleWindows::shows(
        app.pid(), QStringLiteral("The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.")));
    // Share answers once the switch is on. Pressed only once: a second press would land on the page, which mutter
    // would then raise over our panel.
    ASSERT_TRUE(DesktopQuestion::click(input, *share));
    ASSERT_TRUE(Desktop::waitUntil([&] { return DesktopQuestion::body(screen.grab(screen.rect())).height() < 150; }, 30000))
        << "the question stays";

    // The pointer stays where Share was: the page scrolls by itself, and the panel says how it ended.
    const int lastOffset = page.height() - window.height();
    QString said;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        // As a screen reader reads the hint.
        for (const QString& ending : {QStringLiteral("Reached the end — click Done to save."),
                                      QStringLiteral("Lost track — scroll back a little to reconnect.")}) {
            if (AccessibleWindows::shows(app.pid(), ending)) {
                said = ending;
                return true;
            }
        }
        return false;
    }, 120000)) << "the panel says \"" << said.toStdString() << "\"";
    // However late a busy desktop shows the wheel steps, Auto Scroll reaches the page's end, and says so.
    EXPECT_EQ(said.toStdString(), "Reached the end — click Done to save.");
    EXPECT_TRUE(Desktop::waitUntil([&] { return window.offset() == lastOffset; }, 10000))
        << "the page stands at " << window.offset() << " of " << lastOffset;
    const QImage image = WaylandScrollingCapture::keptAtDone(app, 1);
    ASSERT_EQ(image.width(), region.width()) << app.log().toStdString();
    // The whole page from the area's first view on, nothing left out or twice.
    EXPECT_EQ(image.height(), lastOffset + region.height());
    const int first = WaylandScrollingCapture::firstPageRow(image, page, region.left());
    EXPECT_EQ(first, region.top());
    EXPECT_TRUE(WaylandScrollingCapture::isSliceOfPage(image, page, first, region.left()))
        << "the picture's " << image.height() << " rows are not the page's from row " << first;
    EXPECT_TRUE(app.terminate());
}
