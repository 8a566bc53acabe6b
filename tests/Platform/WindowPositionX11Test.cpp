// Where the server has a window, through the platform backend, under openbox: a managed window sits in a frame of
// the window manager's, so its own position (relative to that frame) is not where it shows.

#include "Platform/PlatformBackend.h"
#include "support/OverlayX11Session.h"
#include "support/X11PatternWindow.h"

#include <optional>

#include <gtest/gtest.h>

using namespace OverlayX11Session;

TEST(WindowPositionX11Test, AManagedWindowIsFoundWhereItShowsAndFollowedWhenMoved)
{
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    X11PatternWindow::Options options;
    options.title = QStringLiteral("Framed");
    options.geometry = QRect(300, 200, 320, 240);
    std::optional<X11PatternWindow> window(std::in_place, options);
    ASSERT_TRUE(window->waitUntilShown());
    const xcb_window_t id = window->id();

    // openbox decorates it: its frame's border and title bar lie between the frame's corner and the window.
    const QRect shown = window->rootGeometry();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(platform->windowPosition(id), shown.topLeft());

    ASSERT_TRUE(xdotool({"windowmove", "--sync", QString::number(id), "640", "420"}));
    ASSERT_TRUE(waitUntil([&] { return window->rootGeometry().topLeft() != shown.topLeft(); }));
    EXPECT_EQ(platform->windowPosition(id), window->rootGeometry().topLeft());

    window.reset();
    EXPECT_TRUE(waitUntil([&] { return !platform->windowPosition(id).has_value(); })) << "a window that is gone is nowhere";
}
