#include "support/QuickAccessWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QuickAccessWindows {

bool isThumbnail(const X11Window& window)
{
    return window.geometry.width() < 600 && window.geometry.bottom() > 700 && window.geometry.left() > 1200;
}

void pinFullScreenCapture(AppProcess& app)
{
    const auto pinWindows = [&app] { return app.windows([](const X11Window& w) { return !isThumbnail(w); }); };
    const qsizetype before = pinWindows().size();
    ASSERT_TRUE(app.chooseTrayRow(StatusMenuLayout::Action::captureFullScreen));
    const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), isThumbnail);
    });
    const auto thumbnail = std::find_if(shown.begin(), shown.end(), isThumbnail);
    ASSERT_NE(thumbnail, shown.end()) << "a Quick Access thumbnail shows";
    const QRect frame = thumbnail->geometry;
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(frame.right() - 28, frame.top() + 22));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pinWindows().size() > before; })) << "a pin window opens";
    // The thumbnail reads its capture back before it pins and goes: the next capture's thumbnail is not this one.
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isThumbnail).isEmpty(); })) << "the thumbnail goes";
}

}  // namespace QuickAccessWindows
