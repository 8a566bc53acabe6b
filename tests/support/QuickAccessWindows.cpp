/*
 * Finds the application's thumbnails among its X11 windows and drives them with the pointer.
 * Thumbnails are told from other windows by geometry alone, and a new one from an older one by its
 * window identifier. Clicks land at fixed offsets from the frame's corners, so a caller needs a
 * valid frame first, and each click follows a hover.
 */
#include "support/QuickAccessWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QuickAccessWindows {

bool isThumbnail(const X11Window& window)
{
    // A 300 x 200 window at (1600, 860) passes: 300 < 600, bottom 1059 > 700, left 1600 > 1200.
    return window.geometry.width() < 600 && window.geometry.bottom() > 700 && window.geometry.left() > 1200;
}

void pinFullScreenCapture(AppProcess& app)
{
    // Any window that is not a thumbnail counts here, so only a rise above `before` tells that a
    // pin opened.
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

QRect thumbnailShownBy(AppProcess& app, const std::function<bool()>& capture, int timeoutMs)
{
    // Thumbnails already up are noted before the capture, so that an older one is not taken for
    // its result.
    QList<uint32_t> before;
    for (const X11Window& window : app.windows(isThumbnail))
        before << window.id;
    EXPECT_TRUE(capture());
    QRect frame;
    // The wait's result is not needed: `frame` stays invalid until a new identifier turns up.
    Desktop::waitUntil([&] {
        for (const X11Window& window : app.windows(isThumbnail)) {
            if (!before.contains(window.id))
                frame = window.geometry;
        }
        return frame.isValid();
    }, timeoutMs);
    EXPECT_TRUE(frame.isValid()) << "a thumbnail shows\n" << app.log().toStdString();
    return frame;
}

QRect captureAreaToThumbnail(AppProcess& app, const QRect& area)
{
    const QString link = QStringLiteral("vellumix://capture-area?x=%1&y=%2&width=%3&height=%4")
                             .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    return thumbnailShownBy(app, [&] { return app.sendLink(link); }, 30000);
}

void pressOcrButton(const QRect& thumbnail)
{
    ASSERT_TRUE(Desktop::hover(thumbnail)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(thumbnail.right() - 22, thumbnail.bottom() - 22));
}

}  // namespace QuickAccessWindows
