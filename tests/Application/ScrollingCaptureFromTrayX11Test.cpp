// A person who takes a scrolling capture through the tray over a document of another program, with a pin and a
// Quick Access thumbnail of the application lying over it: the document is brought forward to be scrolled, and
// the stitched image holds the document alone.
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/OverlayX11Session.h"
#include "support/ScrollingPageFixtures.h"
#include "support/ScrollingPageWindow.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace ScrollingCaptureFromTrayX11 {

using Action = StatusMenuLayout::Action;

constexpr int visibleHeight = 600;
constexpr int rowsPerClick = 40;
constexpr int wheelClicks = 8;

bool isThumbnail(const X11Window& window)
{
    // Quick Access thumbnails sit in the bottom right corner and are small.
    return window.geometry.width() < 700 && window.geometry.bottom() > 600 && window.geometry.left() > 1100;
}

// Tray > Capture Full Screen, and the thumbnail that shows it.
std::optional<X11Window> captureFullScreen(AppProcess& app)
{
    const qsizetype before = app.windows(isThumbnail).size();
    if (!app.chooseTrayRow(Action::captureFullScreen))
        return std::nullopt;
    const QList<X11Window> shown = app.waitForWindows([&](const QList<X11Window>& windows) {
        return std::count_if(windows.begin(), windows.end(), isThumbnail) > before;
    });
    const QList<X11Window> thumbnails = app.windows(isThumbnail);
    if (thumbnails.size() <= before)
        return std::nullopt;
    return thumbnails.last();
}

// Where a person sees the Done button of the scrolling capture's control panel, a window of `panelSize`: the
// panel's own layout, laid out here at that size.
std::optional<QPoint> doneButtonIn(const QList<X11Window>& windows)
{
    ScrollingCaptureControlPanelView probe(true);
    const QSize strip = ScrollingCaptureControlPanelView::stripSize(
        OverlayToolbarLayout::barSize(probe.toolbarItems()), int(2 * 488));
    for (const X11Window& window : windows) {
        if (window.geometry.size() != strip)
            continue;
        probe.setAttribute(Qt::WA_DontShowOnScreen);
        probe.resize(strip);
        probe.show();
        const QRect done(probe.doneButton()->mapTo(&probe, QPoint(0, 0)), probe.doneButton()->size());
        return window.geometry.topLeft() + done.center();
    }
    return std::nullopt;
}

QStringList historyImages(const AppProcess& app)
{
    const QDir images(QDir(app.dataDir()).filePath(QStringLiteral("History/images")));
    QStringList paths;
    for (const QFileInfo& file : images.entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        paths << file.filePath();
    return paths;
}

// Where `image` lies in `page`, searched near `around`: the position of its top-left block.
std::optional<QPoint> placeInPage(const QImage& image, const QImage& page, QPoint around)
{
    const QImage block = image.copy(0, 0, 64, 64);
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const QPoint at = around + QPoint(dx, dy);
            if (at.x() < 0 || at.y() < 0)
                continue;
            if (ImageDifference::firstColourDifference(block, page.copy(QRect(at, block.size()))).isEmpty())
                return at;
        }
    }
    return std::nullopt;
}

TEST(ScrollingCaptureFromTrayX11Test, TheDocumentIsActivatedAndStitchedWithoutOurWindowsOverIt)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    // A pin (from the first capture's thumbnail, centred on the screen) and a thumbnail (the second capture).
    const std::optional<X11Window> first = captureFullScreen(app);
    ASSERT_TRUE(first) << app.log().toStdString();
    ASSERT_TRUE(Desktop::hover(first->geometry)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(first->geometry.right() - 28, first->geometry.top() + 22));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows([](const X11Window& w) { return !isThumbnail(w); }).isEmpty(); }))
        << "a pin opens";
    // The thumbnail goes once its capture is pinned (it reads the capture back first, so it may outlast the pin's
    // opening by a moment).
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isThumbnail).isEmpty(); })) << "the thumbnail goes";
    ASSERT_TRUE(captureFullScreen(app)) << app.log().toStdString();
    // The capture left the pin out and shows it again.
    const QList<X11Window> ours = app.waitForWindows([](const QList<X11Window>& windows) { return windows.size() >= 2; });
    ASSERT_EQ(ours.size(), 2);

    // Another program's document under them, and a third window of it that has the focus.
    const QImage page = ScrollingPageFixtures::textPage(900, visibleHeight + rowsPerClick * 20, 5);
    ScrollingPageWindow document(page, visibleHeight, rowsPerClick, {}, true);
    document.setWindowTitle(QStringLiteral("Document"));
    document.move(1000, 420);
    document.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&document, 15000));
    X11PatternWindow::Options options;
    options.title = QStringLiteral("Other");
    options.geometry = QRect(0, 0, 200, 100);
    X11PatternWindow other(options);
    ASSERT_TRUE(other.waitUntilShown());
    ASSERT_TRUE(Desktop::xdotool({"windowactivate", "--sync", QString::number(other.id())}));
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    ASSERT_TRUE(Desktop::waitUntil([&] { return platform->activeWindow() == quint64(other.id()); }));
    const QRect documentArea(document.mapToGlobal(QPoint(0, 0)), document.size());
    const QRect region = documentArea.adjusted(50, 50, -50, -50);
    for (const X11Window& window : ours)
        ASSERT_TRUE(window.geometry.intersects(region)) << "our window at " << window.geometry.x() << ","
                                                        << window.geometry.y() << " lies over the region";

    // Tray > Capture Scrolling Content: drag out the region, Return starts.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureScrolling));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    ASSERT_TRUE(Desktop::drag(region.topLeft(), region.bottomRight() + QPoint(1, 1)));
    // The key comes after the drag's release in the overlay's own queue of input.
    Desktop::key(QStringLiteral("Return"));

    std::optional<QPoint> done;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        done = doneButtonIn(app.windows([](const X11Window& w) { return w.overrideRedirect; }));
        return done.has_value();
    })) << "the control panel shows\n" << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return platform->activeWindow() == quint64(document.winId()); }))
        << "the document is activated\n" << app.log().toStdString();
    for (const X11Window& window : ours)
        EXPECT_FALSE(X11Windows::refreshed(window.id).viewable) << "our window at " << window.geometry.x() << ","
                                                                 << window.geometry.y() << " is withdrawn";

    OverlayX11Session::saveScreenshot(QStringLiteral("scrolling-from-tray"));

    // The person scrolls the document, then presses Done.
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    for (int click = 0; click < wheelClicks; ++click) {
        Desktop::xdotool({"click", "5"});
        // The capture reads the region at a steady rate: each position stays long enough for a few of its frames.
        Desktop::pause(250);
    }
    ASSERT_TRUE(Desktop::waitUntil([&] { return document.offset() == wheelClicks * rowsPerClick; }));
    Desktop::pause(500);  // frames of the last position, as above
    const QStringList before = historyImages(app);
    Desktop::click(*done);

    QImage stitched;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        for (const QString& path : historyImages(app)) {
            const QImage image(path);
            if (!before.contains(path) && !image.isNull() && image.height() > region.height())
                stitched = image;
        }
        return !stitched.isNull();
    }, 20000)) << "the stitched image is kept in the history\n" << app.log().toStdString();

    // Exactly the document's rows under the region, from the first to the last one scrolled into it.
    EXPECT_NEAR(stitched.width(), region.width(), 2);
    EXPECT_NEAR(stitched.height(), region.height() + wheelClicks * rowsPerClick, 2);
    const std::optional<QPoint> at = placeInPage(stitched, page, region.topLeft() - documentArea.topLeft());
    if (!at && qEnvironmentVariableIsSet("VX_OVERLAY_SHOTS"))
        stitched.save(QDir(qEnvironmentVariable("VX_OVERLAY_SHOTS")).filePath(QStringLiteral("scrolling-stitched.png")));
    ASSERT_TRUE(at) << "the image starts with the document's rows";
    const QString difference = ImageDifference::firstColourDifference(stitched, page.copy(QRect(*at, stitched.size())));
    EXPECT_TRUE(difference.isEmpty()) << "nothing but the document is in the image: " << difference.toStdString();

    // The pin and the thumbnail are back where they were.
    for (const X11Window& window : ours)
        EXPECT_TRUE(Desktop::waitUntil([&] { return X11Windows::refreshed(window.id).viewable; }))
            << "our window at " << window.geometry.x() << "," << window.geometry.y() << " is shown again";
}

}  // namespace ScrollingCaptureFromTrayX11
