// Where the scrolling capture's toolbar, hint badge and growing preview go, on screens whose work area a desktop
// panel cuts down: none of them may cover the captured area (it would be grabbed into the picture), the work area's
// edge, or one another (a preview over Done, or over the hint, takes them from the person).
#include "Capture/CaptureSelection.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"

#include "support/QueuedWork.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

namespace {

struct PlacementCase
{
    const char* name;
    QRect screen;    // the monitor
    QRect workArea;  // the monitor less the desktop's panels
    QRect region;    // the captured area
};

// The hints the panel may show, the longest among them.
const QString hints[] = {
    QStringLiteral("Move the cursor into the capture area to scroll."),
    QStringLiteral("Reached the length limit — click Done to save what was stitched."),
    QStringLiteral("Capture stopped unexpectedly — click Done to save what was stitched."),
};

// The stitched image as it grows: the first frame, a few screens, and one past the preview's tallest.
std::vector<QImage> growingImages(QSize region)
{
    std::vector<QImage> images;
    for (const int screens : {1, 3, 8}) {
        QImage image(region.width(), region.height() * screens, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        images.push_back(image);
    }
    return images;
}

Screen screenOf(const PlacementCase& c)
{
    Screen screen;
    screen.name = QStringLiteral("test");
    screen.frame = QRectF(c.screen);
    screen.visibleFrame = QRectF(c.workArea);
    screen.nativeGeometry = c.screen;
    return screen;
}

}  // namespace

TEST(ScrollingCaptureChromePlacementTest, ToolbarHintAndGrowingPreviewKeepOffTheAreaAndEachOtherInTheWorkArea)
{
    const PlacementCase cases[] = {
        // 700 pixels free beside a tall area above a bottom panel: no room under it for the toolbar.
        {"tall area over a bottom panel", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {100, 60, 1200, 900}},
        {"tall area at the right", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {620, 60, 1200, 900}},
        {"small area in the middle", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {800, 400, 300, 200}},
        {"small area on the bottom panel", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {800, 850, 300, 200}},
        {"small area in a corner", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {1620, 850, 300, 200}},
        {"area under a top panel", {0, 0, 1920, 1080}, {0, 30, 1920, 1050}, {0, 30, 600, 500}},
        {"area beside a left panel", {0, 0, 1920, 1080}, {64, 0, 1856, 1080}, {64, 90, 1200, 900}},
        {"full work-area height", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {700, 0, 500, 1050}},
        {"right monitor, bottom panel", {1920, 0, 1920, 1080}, {1920, 0, 1920, 1050}, {3340, 300, 500, 700}},
        {"small right monitor", {1920, 0, 1280, 720}, {1920, 0, 1280, 690}, {2000, 100, 800, 500}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollingCaptureChromeWindows chrome(ScrollingCaptureConfiguration::standard());
        const std::vector<QImage> images = growingImages(c.region.size());
        chrome.show(CaptureSelection{screenOf(c), QRectF(c.region)}, true, images.front(), {});
        ScrollingCaptureControlPanel* panel = chrome.controlPanel();
        ASSERT_TRUE(panel);
        const QRect keepClear = c.region.adjusted(-2, -2, 2, 2);
        const QRect bar = panel->panelView()->barFrame().translated(panel->geometry().topLeft());
        EXPECT_TRUE(c.workArea.contains(bar)) << "toolbar off the work area";
        EXPECT_FALSE(bar.intersects(keepClear)) << "toolbar over the area";
        int previewsShown = 0;
        for (const QString& hint : hints) {
            chrome.setHint(hint);
            const QRect badge = panel->panelView()->badgeFrame().translated(panel->geometry().topLeft());
            SCOPED_TRACE(hint.toStdString());
            EXPECT_TRUE(c.workArea.contains(badge)) << "hint off the work area";
            EXPECT_FALSE(badge.intersects(keepClear)) << "hint over the area";
            EXPECT_FALSE(badge.intersects(bar)) << "hint over the toolbar";
            for (const QImage& image : images) {
                chrome.showPreview(image);
                ScrollingCapturePreviewWindow* preview = chrome.previewWindow();
                ASSERT_TRUE(preview);
                if (!preview->isVisible())
                    continue;
                ++previewsShown;
                const QRect shown = preview->geometry();
                SCOPED_TRACE(QStringLiteral("preview of %1 rows").arg(image.height()).toStdString());
                EXPECT_TRUE(c.workArea.contains(shown)) << "preview off the work area";
                EXPECT_FALSE(shown.intersects(keepClear)) << "preview over the area";
                EXPECT_FALSE(shown.intersects(bar)) << "preview over the toolbar";
                EXPECT_FALSE(shown.intersects(badge)) << "preview over the hint";
            }
        }
        // Every one of these screens has room for the preview beside the area.
        EXPECT_EQ(previewsShown, int(std::size(hints) * images.size()));
        chrome.close();
        ASSERT_TRUE(queuedWorkRan()) << "its windows are released before the next case";
    }
}
