/*
 * Runs the scrolling capture on a live X11 screen over a window whose page is known, and compares
 * the stitched result with that page byte for byte. The fixture starts the service with a frame
 * source that keeps the frames it passes on, while xdotool supplies real pointer moves, clicks and
 * wheel turns. The page has to be on screen before a capture starts, and the chrome exposed before
 * its buttons are clicked. Tests then follow the session's state and hints until the callback
 * fills `outcome`. The last test needs no session: it shows the chrome windows directly and checks
 * their shapes against regions at the screen's edges.
 */
#include "Capture/Screens.h"
#include "Capture/Scrolling/ScrollingCaptureSession.h"
#include "Capture/Scrolling/ScrollingRegionStream.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"
#include "UI/Scrolling/ScrollingCaptureService.h"

#include "support/OverlayX11Session.h"
#include "support/PaintedOnScreen.h"
#include "support/QueuedWork.h"
#include "support/ScrollingPageFixtures.h"
#include "support/ScrollingPageWindow.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;
using namespace OverlayX11Session;
using State = ScrollingCaptureSession::LifecycleState;

constexpr int visibleHeight = 300;
// Page heights below are visibleHeight plus a whole number of these steps, so the last click lands
// exactly on the page's end.
constexpr int rowsPerClick = 40;
// As wide and as high as the page window shown at its corner, so a frame of this region holds page
// pixels and nothing of the desktop around it.
const QRect regionInRoot(200, 150, 400, visibleHeight);

// Keeps every new frame the capture was offered, to check afterwards that none of them shows our chrome.
class RecordingFrameSource : public ScrollingFrameSourcing
{
public:
    explicit RecordingFrameSource(std::shared_ptr<ScrollingFrameSourcing> inner) : m_inner(std::move(inner)) {}

    QCoro::Task<> start() override { return m_inner->start(); }
    QCoro::Task<> stop() override { return m_inner->stop(); }
    std::exception_ptr stopError() const override { return m_inner->stopError(); }
    // Hands the inner source's frame on untouched. The same frame can be asked for repeatedly, so
    // a copy is kept only when its ID differs from the last one kept.
    std::optional<ScrollingFrame> latestFrame() const override
    {
        std::optional<ScrollingFrame> frame = m_inner->latestFrame();
        if (frame && frame->frameID != m_lastID) {
            m_lastID = frame->frameID;
            // Three bytes per pixel and no alpha, the layout isPageAtSomeOffset compares in.
            frames.push_back(frame->pixelBuffer.convertToFormat(QImage::Format_RGB888));
        }
        return frame;
    }

    // Mutable because latestFrame() is const in the interface, yet it is where frames are
    // collected.
    mutable std::vector<QImage> frames;

private:
    std::shared_ptr<ScrollingFrameSourcing> m_inner;
    mutable quint64 m_lastID = 0;
};

// Whether `frame` is exactly what the page window shows at some scroll offset.
bool isPageAtSomeOffset(const QImage& frame, const QImage& page)
{
    const QImage rgbPage = page.convertToFormat(QImage::Format_RGB888);
    if (frame.width() != page.width() || frame.height() > page.height())
        return false;
    // Only the pixel bytes of a row are compared: QImage may pad its scan lines, and the padding
    // has no defined content. A 400 pixel row gives 1200 bytes.
    const qsizetype rowBytes = qsizetype(frame.width()) * 3;
    // Tries each offset at which the frame fits whole: a 300 row frame on a 1300 row page is tried
    // at 0 to 1000. The first differing row ends an attempt.
    for (int offset = 0; offset + frame.height() <= page.height(); ++offset) {
        bool same = true;
        for (int y = 0; y < frame.height() && same; ++y)
            same = std::memcmp(frame.constScanLine(y), rgbPage.constScanLine(offset + y), size_t(rowBytes)) == 0;
        if (same)
            return true;
    }
    return false;
}

class ScrollingCaptureX11Test : public ::testing::Test
{
protected:
    // Declared before the service, which is constructed with it and so has to be destroyed first.
    Screens screens{testPlatform().createScreenSource()};
    std::shared_ptr<RecordingFrameSource> recorder;
    ScrollingCaptureService service{testPlatform(), screens};
    // Empty until the service's callback runs, so has_value() is the sign that a capture has
    // ended, cancelled ones included.
    std::optional<ScrollingCaptureService::Outcome> outcome;

    // Shows the scrolling page where the capture region is and lets it settle.
    bool showOverTheRegion(ScrollingPageWindow& window)
    {
        window.move(regionInRoot.topLeft());
        window.show();
        return QTest::qWaitForWindowExposed(&window, 15000) && waitUntilPaintedOnScreen(window);
    }

    void SetUp() override
    {
        // The service calls this for its frames. The fixture shares ownership of the recorder, so
        // its frames can still be read once the capture is over.
        service.makeFrameSource = [this](const CaptureSelection& selection) -> std::shared_ptr<ScrollingFrameSourcing> {
            recorder = std::make_shared<RecordingFrameSource>(std::make_shared<ScrollingRegionStream>(
                testPlatform(), screens, selection.screen, selection.frame, 30));
            return recorder;
        };
    }

    Screen primary() const { return screens.all().front(); }

    CaptureSelection selectionOf(const QRect& root) const
    {
        const Screen screen = primary();
        return {screen, QRectF(root.x(), root.y(), root.width(), root.height())};
    }

    // Returns when the session is capturing and the chrome can be clicked; the result comes later
    // through `outcome`. The checks are EXPECT because a fatal assertion needs a function
    // returning void, and the wait tests `session` first so that a null one times out.
    std::shared_ptr<ScrollingCaptureSession> startCapture(bool autoScroll)
    {
        service.start(selectionOf(regionInRoot), autoScroll,
                      [this](ScrollingCaptureService::Outcome result) { outcome = std::move(result); });
        const auto session = service.lastSession();
        EXPECT_TRUE(session);
        EXPECT_TRUE(waitUntil([&] { return session && session->lifecycleState() == State::capturing; }));
        EXPECT_TRUE(chromeExposed());
        return session;
    }

    // Finds the panel among the application's windows. Null when no panel is visible, which
    // callers check before using its buttons.
    static ScrollingCaptureControlPanelView* panelView()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<ScrollingCaptureControlPanel*>(widget); panel && panel->isVisible())
                return panel->panelView();
        }
        return nullptr;
    }

    // Moves the real pointer and presses there, so the X server decides which window gets the
    // click; a button covered by another window would not react. Afterwards the pointer rests on
    // the button, outside the capture region.
    static void click(QWidget* button)
    {
        ASSERT_TRUE(button);
        const QPoint at = button->mapToGlobal(button->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("1")}));
    }

    static void movePointerInto(const QRect& root)
    {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(root.center().x()),
                             QString::number(root.center().y())}));
    }

    // Whether every shown window of the chrome is on screen (clicks and the screen reach it).
    static bool chromeExposed()
    {
        // Hidden windows are passed over, so a preview that found no room doesn't hold this up.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const bool chrome = qobject_cast<ScrollingCaptureControlPanel*>(widget)
                || qobject_cast<CaptureFrameWindow*>(widget) || qobject_cast<ScrollingCapturePreviewWindow*>(widget);
            if (chrome && widget->isVisible() && !QTest::qWaitForWindowExposed(widget, 15000))
                return false;
        }
        return true;
    }

    // Counts the toolbar panel, the outline and the preview, three when all are up.
    static int visibleChromeWindows()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()
                && (qobject_cast<ScrollingCaptureControlPanel*>(widget) || qobject_cast<CaptureFrameWindow*>(widget)
                    || qobject_cast<ScrollingCapturePreviewWindow*>(widget)))
                ++count;
        }
        return count;
    }

    // Gives a null image for a timeout, an error or a result without an image, so callers need a
    // single check.
    QImage finishedImage()
    {
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
        if (!outcome || outcome->error || !outcome->image)
            return {};
        return *outcome->image;
    }

    // Waits for the result first, as the recorded frames are complete only then. The stitched
    // image and the single frames are checked apart: chrome grabbed into a frame fails here even
    // if stitching happened to hide it.
    void expectWholePageWithoutChrome(const QImage& page)
    {
        const QImage image = finishedImage();
        ASSERT_FALSE(image.isNull());
        // The whole page is expected, from its first row to its last. The result is converted to
        // this image's format, so that only pixels can differ.
        const QImage expected = expectedStitch(page, page.height());
        QString difference;
        EXPECT_TRUE(sameBytes(image.convertToFormat(expected.format()), expected, &difference))
            << difference.toStdString();
        ASSERT_TRUE(recorder);
        // Without this the loop below would pass on an empty list, and a single frame would mean
        // that no scrolling was seen.
        EXPECT_GE(recorder->frames.size(), 2u);
        for (size_t i = 0; i < recorder->frames.size(); ++i)
            EXPECT_TRUE(isPageAtSomeOffset(recorder->frames[i], page)) << "frame " << i << " is not the page alone";
        // The windows may go a little after the result arrives. The wait's own answer is dropped
        // because the next line reports how many are left.
        waitUntil([] { return visibleChromeWindows() == 0; });
        EXPECT_EQ(visibleChromeWindows(), 0);
    }
};

}  // namespace

TEST_F(ScrollingCaptureX11Test, AutoScrollThenDoneGivesThePageByteForByte)
{
    // 300 + 40 * 25 = 1300 rows, so the end lies 25 wheel steps down, at offset 1000.
    const QImage page = textPage(regionInRoot.width(), visibleHeight + rowsPerClick * 25, 71);
    ScrollingPageWindow window(page, visibleHeight, rowsPerClick);
    ASSERT_TRUE(showOverTheRegion(window));

    const auto session = startCapture(true);
    ScrollingCaptureControlPanelView* view = panelView();
    ASSERT_TRUE(view);
    saveScreenshot(QStringLiteral("scrolling-chrome"));
    // Pressed on the panel, the scroller waits for the pointer to come into the region.
    click(view->autoScrollButton());
    ASSERT_TRUE(waitUntil([&] {
        return session->hint() == QStringLiteral("Move the cursor into the capture area to scroll.");
    }));
    // Waiting for the pointer counts as active: the button stays on although nothing scrolls yet.
    EXPECT_TRUE(view->isAutoScrollActive());
    saveScreenshot(QStringLiteral("scrolling-waiting-for-pointer"));
    movePointerInto(regionInRoot);
    // The scroller stops by itself at the end of the page, while the capture goes on until Done is
    // clicked. The limit is long because the whole page is scrolled within this wait.
    ASSERT_TRUE(waitUntil([&] { return session->hint() == QStringLiteral("Reached the end — click Done to save."); },
                          60000));
    EXPECT_FALSE(view->isAutoScrollActive());
    EXPECT_EQ(window.offset(), page.height() - visibleHeight);
    saveScreenshot(QStringLiteral("scrolling-reached-end"));

    click(view->doneButton());
    expectWholePageWithoutChrome(page);
    EXPECT_EQ(session->lifecycleState(), State::finished);
}

TEST_F(ScrollingCaptureX11Test, ScrollingByHandWithTheWheelGivesTheSame)
{
    // 300 + 40 * 12 = 780 rows: twelve clicks reach the end at offset 480, and the other two of
    // the fourteen below must leave it there.
    const QImage page = textPage(regionInRoot.width(), visibleHeight + rowsPerClick * 12, 72);
    ScrollingPageWindow window(page, visibleHeight, rowsPerClick);
    ASSERT_TRUE(showOverTheRegion(window));

    const auto session = startCapture(false);
    ScrollingCaptureControlPanelView* view = panelView();
    ASSERT_TRUE(view);
    // A capture started without auto scroll has no such button at all.
    EXPECT_FALSE(view->autoScrollButton());
    // X11 sends wheel clicks to the window under the pointer, so it has to be over the page before
    // the first one.
    movePointerInto(regionInRoot);
    // One click at a time, as a hand turns a wheel; a few more than the page needs.
    for (int clicks = 0; clicks < 14; ++clicks) {
        // Button 5 is the wheel turned down by one step.
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        pause(120);  // the capture reads the region at a steady rate: each position stays for a few of its frames
    }
    EXPECT_EQ(window.offset(), page.height() - visibleHeight);
    pause(300);  // frames of the last position, as above
    click(view->doneButton());
    expectWholePageWithoutChrome(page);
    // No hint may remain, such as one about having lost track of the page.
    EXPECT_FALSE(session->hint());
}

TEST_F(ScrollingCaptureX11Test, CancelLeavesNothing)
{
    const QImage page = textPage(regionInRoot.width(), visibleHeight + rowsPerClick * 6, 73);
    ScrollingPageWindow window(page, visibleHeight, rowsPerClick);
    ASSERT_TRUE(showOverTheRegion(window));

    const auto session = startCapture(true);
    // Taken before cancelling, so that the count of zero at the end means the windows went away
    // and were not simply missing.
    EXPECT_EQ(visibleChromeWindows(), 3);
    movePointerInto(regionInRoot);
    // One step down gives the capture something to throw away beyond its first frame.
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
    pause(200);  // frames of the scrolled position
    click(panelView()->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Cancelling still calls back, with neither an error nor an image; that is how it differs from
    // a failure and from Done.
    EXPECT_FALSE(outcome->error);
    EXPECT_FALSE(outcome->image);
    EXPECT_EQ(session->lifecycleState(), State::finished);
    EXPECT_FALSE(session->captureRun());
    EXPECT_TRUE(waitUntil([] { return visibleChromeWindows() == 0; }));
}

TEST_F(ScrollingCaptureX11Test, ChromeSitsOutsideTheRegionAlsoAtTheScreenEdges)
{
    struct Case
    {
        const char* name;
        QRect region;  // root coordinates on the 1920 x 1080 screen
        // False only where the region leaves no room around it. The panel then has to lie over the
        // region, so the checks for keeping clear are skipped as well.
        bool previewShown;
    };
    // The edges are met exactly: 580 + 500 = 1080 at the bottom and 1420 + 500 = 1920 at the
    // right.
    const Case cases[] = {
        {"middle", {700, 250, 500, 400}, true},
        {"touching the bottom edge", {700, 580, 500, 500}, true},
        {"touching the right edge", {1420, 250, 500, 400}, true},
        {"touching the top-left corner", {0, 0, 600, 500}, true},
        {"full height", {700, 0, 500, 1080}, true},
        {"whole screen", {0, 0, 1920, 1080}, false},
    };
    // One picture serves all cases, whatever the region's size, since only the placement of
    // windows is checked here.
    const QImage firstFrame = textPage(500, 400, 74);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollingCaptureChromeWindows chrome(ScrollingCaptureConfiguration::standard());
        chrome.show(selectionOf(c.region), true, firstFrame, {});
        // Set before anything is measured, so that the badge has text and a frame to check.
        chrome.setHint(QStringLiteral("Lost track — scroll back a little to reconnect."));
        ASSERT_TRUE(chromeExposed());
        saveScreenshot(QStringLiteral("scrolling-chrome-%1").arg(QString::fromLatin1(c.name).replace(' ', '-')));

        // The region and the outline stay clear of every window's shape.
        const QRegion keepClear(c.region.adjusted(-2, -2, 2, 2));
        // The outline is held to the bare region because it occupies the two pixels around it; the
        // panel and the preview must stay clear of those too. For the middle case that widens 700,
        // 250, 500 x 400 to 698, 248, 504 x 404.
        const QRegion region(c.region);
        // A window without a mask takes up its whole rectangle. Both forms are in the window's own
        // coordinates, hence the shift to its place on the screen.
        const auto shapeInRoot = [](QWidget* window) {
            const QRegion shape = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
            return shape.translated(window->geometry().topLeft());
        };
        ASSERT_TRUE(chrome.frameWindow());
        EXPECT_TRUE(chrome.frameWindow()->isVisible());
        const QRegion outlineShape = shapeInRoot(chrome.frameWindow());
        EXPECT_FALSE(outlineShape.intersects(region));
        // The outline hugs the region from outside (where the screen has room for it), a stroke of two pixels that
        // shows on light and dark pages alike: light outside, dark next to the region.
        if (c.region.left() > 0) {
            EXPECT_TRUE(outlineShape.contains(QPoint(c.region.left() - 1, c.region.center().y())))
                << outlineShape.boundingRect().x() << "," << outlineShape.boundingRect().y() << " "
                << outlineShape.boundingRect().width() << "x" << outlineShape.boundingRect().height();
            // The shape says where the outline may paint; only a grab shows what the screen
            // displays.
            ScreenGrabber& grabber = testPlatform().stillImageGrabber();
            QImage stroke;
            EXPECT_TRUE(waitUntil([&] {
                // Two pixels side by side, halfway down the region: for the middle case x = 698,
                // which must be light, and x = 699, which must be dark. It is grabbed again until
                // both fit, as painting reaches the screen with a delay, and the width is tested
                // before any pixel is read.
                stroke = grabber.grab(QRect(c.region.left() - 2, c.region.center().y(), 2, 1));
                return stroke.width() == 2 && qGray(stroke.pixel(0, 0)) > 200 && qGray(stroke.pixel(1, 0)) < 60;
            }, 5000)) << "the stroke left of the region reads " << std::hex << (stroke.isNull() ? 0 : stroke.pixel(0, 0))
                      << " " << (stroke.isNull() ? 0 : stroke.pixel(1, 0));
        }
        ScrollingCaptureControlPanel* panel = chrome.controlPanel();
        ASSERT_TRUE(panel);
        const QRegion panelShape = shapeInRoot(panel);
        // The view gives frames relative to the panel, so they are moved by the panel's position
        // before they meet screen coordinates.
        const QRect bar = panel->panelView()->barFrame().translated(panel->geometry().topLeft());
        const QRect badge = panel->panelView()->badgeFrame().translated(panel->geometry().topLeft());
        // A region with no room around it gets the panel over it, whole; every other keeps it outside.
        EXPECT_TRUE(panelShape.contains(bar.center()));
        if (c.previewShown) {
            EXPECT_FALSE(panelShape.intersects(keepClear));
            EXPECT_FALSE(QRegion(bar).intersects(keepClear));
            EXPECT_FALSE(QRegion(badge).intersects(keepClear));
            EXPECT_LE(badge.bottom(), bar.top()) << "the hint stands above the toolbar";
        }
        // Holds for the whole-screen region too: even a panel lying over the region must be fully
        // on the screen.
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(bar));
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(badge));
        // The preview window exists even when there is no room for it; it is then just not
        // visible.
        ASSERT_TRUE(chrome.previewWindow());
        EXPECT_EQ(chrome.previewWindow()->isVisible(), c.previewShown);
        if (c.previewShown) {
            EXPECT_FALSE(shapeInRoot(chrome.previewWindow()).intersects(keepClear));
            EXPECT_FALSE(chrome.previewWindow()->geometry().intersects(bar));
            EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(chrome.previewWindow()->geometry()));
        }
        // Closed windows are let go through queued work. Running it here keeps chromeExposed(),
        // which goes through all top-level windows, from meeting those of an earlier case.
        chrome.close();
        ASSERT_TRUE(queuedWorkRan()) << "its windows are released before the next case";
    }
}
