// Our windows withdrawn by the server's word: the watch confirms only once the window is off the screen and what
// lay under it has been drawn again by its owner. The window below has no background of its own (as Qt's
// windows have none), so until its owner repaints, the server leaves our window's last pixels on the screen.

#include "Platform/PlatformBackend.h"
#include "Platform/WindowWithdrawalWatch.h"
#include "Platform/X11/XcbConnection.h"
#include "support/AppProcess.h"
#include "support/BareX11Window.h"
#include "support/TestPlatform.h"
#include "support/X11PatternWindow.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

#include <gtest/gtest.h>

namespace WindowWithdrawalX11 {

const QRect belowArea(100, 100, 400, 300);
const QRect ourArea(200, 180, 120, 90);
constexpr quint32 green = 0x28a05a;

bool showsGreen(const QRect& area)
{
    const QImage shot = Desktop::screenshot().copy(area);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if ((shot.pixel(x, y) & 0xffffffu) != green)
                return false;
        }
    }
    return true;
}

TEST(WindowWithdrawalX11Test, ConfirmedOnlyOnceWhatLayUnderOurWindowIsDrawnAgain)
{
    BareX11Window below(belowArea, green);
    ASSERT_TRUE(Desktop::waitUntil([&] { return showsGreen(belowArea); }));
    X11PatternWindow::Options options;
    options.geometry = ourArea;
    options.overrideRedirect = true;
    X11PatternWindow ours(options);
    ASSERT_TRUE(ours.waitUntilShown());
    below.exposed();

    // Nobody repaints: our pixels stay where the window was, and the watch does not confirm.
    {
        const auto watch = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
        ASSERT_TRUE(watch);
        ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
        EXPECT_FALSE(watch->waitUntilWithdrawn(std::chrono::milliseconds(500)));
        EXPECT_FALSE(showsGreen(ourArea)) << "the server left the old pixels for the owner to repaint";
        ASSERT_TRUE(Desktop::waitUntil([&] { return below.exposed(); }));
        below.paint();
        ASSERT_TRUE(showsGreen(belowArea));
    }

    // The owner repaints when asked: confirmed, and the area shows its pixels at once.
    ASSERT_TRUE(Desktop::xdotool({"windowmap", "--sync", QString::number(ours.id())}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !showsGreen(ourArea); }));
    below.exposed();
    const std::shared_ptr<WindowWithdrawalWatch> watch
        = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
    ASSERT_TRUE(watch);
    QFuture<bool> confirmed = QtConcurrent::run([watch] { return watch->waitUntilWithdrawn(std::chrono::seconds(10)); });
    ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return below.exposed(); }));
    below.paint();
    EXPECT_TRUE(confirmed.result());
    EXPECT_TRUE(showsGreen(ourArea));

    // A window already off the screen needs no waiting.
    const auto idle = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->waitUntilWithdrawn(std::chrono::milliseconds(0)));
}

TEST(WindowWithdrawalX11Test, UnmappedIsConfirmedWithoutWaitingForTheRepaint)
{
    BareX11Window below(belowArea, green);
    ASSERT_TRUE(Desktop::waitUntil([&] { return showsGreen(belowArea); }));
    X11PatternWindow::Options options;
    options.geometry = ourArea;
    options.overrideRedirect = true;
    X11PatternWindow ours(options);
    ASSERT_TRUE(ours.waitUntilShown());

    const std::shared_ptr<WindowWithdrawalWatch> watch
        = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
    ASSERT_TRUE(watch);
    QFuture<bool> unmapped = QtConcurrent::run([watch] { return watch->waitUntilUnmapped(std::chrono::seconds(10)); });
    ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
    EXPECT_TRUE(unmapped.result()) << "the server took the window off the screen";
    EXPECT_FALSE(watch->waitUntilWithdrawn(std::chrono::milliseconds(0))) << "though nothing drew over its place";
}

// The part of a window beyond the screen's edge is never drawn again: only what lies on the screen is waited for.
TEST(WindowWithdrawalX11Test, APartBeyondTheScreensEdgeIsNotWaitedFor)
{
    const QRect screen = Desktop::screenshot().rect();
    X11PatternWindow::Options options;
    options.geometry = QRect(screen.right() - 100, 200, 300, 150);
    options.overrideRedirect = true;
    X11PatternWindow ours(options);
    ASSERT_TRUE(Desktop::waitUntil([&] { return X11Windows::refreshed(ours.id()).viewable; }));

    const std::shared_ptr<WindowWithdrawalWatch> watch = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, {});
    ASSERT_TRUE(watch);
    QFuture<bool> confirmed = QtConcurrent::run([watch] { return watch->waitUntilWithdrawn(std::chrono::seconds(10)); });
    ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
    EXPECT_TRUE(confirmed.result()) << "the desktop drew its part of the screen again";
}

}  // namespace WindowWithdrawalX11
