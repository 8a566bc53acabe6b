// A person who takes screenshots and a recording one after the other, then a scrolling capture: every thumbnail
// keeps a place of its own in the bottom right corner, and the scrolling capture's live preview goes beside them
// instead of over them.
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "support/AppProcess.h"
#include "support/OverlayX11Session.h"
#include "support/QuickAccessWindows.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace ThumbnailStackX11 {

using Action = StatusMenuLayout::Action;
using QuickAccessWindows::isThumbnail;

QSet<uint32_t> idsOf(const QList<X11Window>& windows)
{
    QSet<uint32_t> ids;
    for (const X11Window& window : windows)
        ids.insert(window.id);
    return ids;
}

// The thumbnails that overlap another one, as "a over b" texts (empty when each has a place of its own).
QStringList overlaps(const QList<X11Window>& thumbnails)
{
    QStringList found;
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        for (qsizetype j = i + 1; j < thumbnails.size(); ++j) {
            const QRect a = thumbnails[i].geometry;
            const QRect b = thumbnails[j].geometry;
            if (a.intersects(b))
                found << QStringLiteral("%1x%2+%3+%4 over %5x%6+%7+%8")
                             .arg(a.width()).arg(a.height()).arg(a.x()).arg(a.y())
                             .arg(b.width()).arg(b.height()).arg(b.x()).arg(b.y());
        }
    }
    return found;
}

// Tray > Capture Full Screen; true once one more thumbnail shows.
bool captureFullScreen(AppProcess& app)
{
    const QSet<uint32_t> before = idsOf(app.windows(isThumbnail));
    if (!app.chooseTrayRow(Action::captureFullScreen))
        return false;
    return Desktop::waitUntil([&] { return !(idsOf(app.windows(isThumbnail)) - before).isEmpty(); });
}

// The centre of the recording control panel's Stop button as the panel lays it out at the window's size.
QPoint stopButtonOf(const X11Window& panel)
{
    RecordingControlPanelView probe(QStringLiteral("00:00"), false);
    probe.resize(panel.geometry.size());
    const OverlayToolbarButton* button = probe.stopButton();
    return panel.geometry.topLeft() + QRect(button->mapTo(&probe, QPoint(0, 0)), button->size()).center();
}

// Tray > Record Video over `area`, Stop once the control panel shows; true once the recording's thumbnail shows.
bool recordBriefly(AppProcess& app, const QRect& area)
{
    if (!app.chooseTrayRow(Action::recordVideo))
        return false;
    if (!Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }) || !Desktop::waitUntilInputTaken())
        return false;
    Desktop::drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    // The key comes after the drag's release in the overlay's own queue of input.
    Desktop::key(QStringLiteral("Return"));
    const auto isPanel = [](const X11Window& w) { return w.overrideRedirect && w.geometry.height() == 68; };
    QList<X11Window> panels;
    if (!Desktop::waitUntil([&] { return !(panels = app.windows(isPanel)).isEmpty(); }))
        return false;
    Desktop::pause(800);  // a recording of a few frames: its length is time itself
    Desktop::click(stopButtonOf(panels.first()));
    return Desktop::waitUntil([&] {
        return !app.windows([](const X11Window& w) { return isThumbnail(w) && w.title == QStringLiteral("Recording"); })
                    .isEmpty();
    }, 20000);
}

TEST(ThumbnailStackX11Test, ScreenshotAndRecordingThumbnailsEachKeepAPlaceAndTheScrollingPreviewGoesBeside)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    // A screenshot's thumbnail first: the recording's then takes the lowest place, and the screenshot's moves up.
    ASSERT_TRUE(captureFullScreen(app)) << "a screenshot thumbnail shows\n" << app.log().toStdString();
    ASSERT_TRUE(recordBriefly(app, QRect(301, 201, 400, 300))) << "a recording thumbnail shows\n"
                                                                << app.log().toStdString();
    QList<X11Window> thumbnails;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        thumbnails = app.windows(isThumbnail);
        return thumbnails.size() == 2 && overlaps(thumbnails).isEmpty();
    })) << "the two thumbnails stand apart: " << overlaps(thumbnails).join(", ").toStdString();

    // A screenshot after the recording goes above both.
    ASSERT_TRUE(captureFullScreen(app)) << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] {
        thumbnails = app.windows(isThumbnail);
        return thumbnails.size() == 3 && overlaps(thumbnails).isEmpty();
    })) << "the three thumbnails stand apart: " << overlaps(thumbnails).join(", ").toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("thumbnail-stack"));

    // A scrolling capture of a region just left of their column, where the preview's usual place (right of the
    // region, level with its bottom) would cover them.
    int column = 1920;
    for (const X11Window& thumbnail : thumbnails)
        column = std::min(column, thumbnail.geometry.left());
    const QRect region(column - 100 - 360, 650, 360, 350);
    ASSERT_TRUE(app.chooseTrayRow(Action::captureScrolling));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    ASSERT_TRUE(Desktop::drag(region.topLeft(), region.bottomRight() + QPoint(1, 1)));
    Desktop::key(QStringLiteral("Return"));

    const auto isPreview = [](const X11Window& w) { return w.overrideRedirect && w.geometry.width() == 190; };
    QList<X11Window> previews;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !(previews = app.windows(isPreview)).isEmpty(); }, 20000))
        << "the live preview shows\n" << app.log().toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("thumbnail-stack-scrolling"));
    const QRect preview = previews.first().geometry;
    EXPECT_FALSE(preview.intersects(region)) << "the preview keeps off the region";
    for (const X11Window& thumbnail : app.windows(isThumbnail)) {
        EXPECT_FALSE(preview.intersects(thumbnail.geometry))
            << "the preview at " << preview.x() << "," << preview.y() << " covers the thumbnail \""
            << thumbnail.title.toStdString() << "\" at " << thumbnail.geometry.x() << "," << thumbnail.geometry.y();
    }
    Desktop::key(QStringLiteral("Escape"));
}

// Five screenshots over the recording's thumbnail: six panels, more than fit at their usual distance on a
// 1080-pixel screen. Each still has a place of its own.
TEST(ThumbnailStackX11Test, SixThumbnailsCloseUpInsteadOfOverlapping)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(recordBriefly(app, QRect(301, 201, 400, 300))) << "a recording thumbnail shows\n"
                                                                << app.log().toStdString();
    // The thumbnails high up the stack are not where isThumbnail looks: every panel of a thumbnail's size counts.
    const auto isPanel = [](const X11Window& w) { return w.geometry.size() == QSize(220, 165); };
    for (int i = 0; i < 5; ++i) {
        const QSet<uint32_t> before = idsOf(app.windows(isPanel));
        ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen)) << i;
        ASSERT_TRUE(Desktop::waitUntil([&] { return !(idsOf(app.windows(isPanel)) - before).isEmpty(); }))
            << i << "\n" << app.log().toStdString();
    }
    QList<X11Window> thumbnails;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        thumbnails = app.windows(isPanel);
        return thumbnails.size() == 6 && overlaps(thumbnails).isEmpty();
    })) << thumbnails.size() << " thumbnails: " << overlaps(thumbnails).join(", ").toStdString();
    for (const X11Window& thumbnail : thumbnails)
        EXPECT_GE(thumbnail.geometry.top(), 0) << "on the screen";
    OverlayX11Session::saveScreenshot(QStringLiteral("thumbnail-stack-six"));
}

}  // namespace ThumbnailStackX11
