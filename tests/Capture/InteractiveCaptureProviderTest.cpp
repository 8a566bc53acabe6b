/*
 * Checks how a scrolling region given beforehand is fitted to its display before the capture
 * starts. The region goes through the provider to a scrolling fake that records what reaches it,
 * so the test can tell a clipped region from a refused one. The other two fakes stand in for the
 * ways of choosing an area by hand, and the overlay one fails the test when it is asked.
 */
#include "Capture/CaptureError.h"
#include "Capture/Interactive/InteractiveScreenshotTaking.h"
#include "Capture/InteractiveCaptureProvider.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/Scrolling/ScrollingCaptureStarting.h"
#include "Utilities/L10n.h"
#include "Utilities/WaitForTask.h"
#include "support/FakeScreenSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NoOverlay : AreaSelecting
{
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectArea(CaptureSelectionRequest) override
    {
        // Records the failure and carries on. The fatal macros contain a plain return, which a
        // coroutine may not have.
        ADD_FAILURE() << "a region given beforehand is not chosen again";
        co_return std::nullopt;
    }
};

struct NoScreenshotTool : InteractiveScreenshotTaking
{
    QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QImage>> captureWindow() override { co_return std::nullopt; }
};

// Records the regions it is asked to scroll through.
struct RecordingScrolling : ScrollingCaptureStarting
{
    QCoro::Task<std::optional<QImage>> captureScrolling(CaptureSelection selection, bool) override
    {
        asked.push_back(selection);
        // A real image, so that the caller can tell a finished capture from an empty result.
        co_return QImage(1, 1, QImage::Format_RGB32);
    }
    std::vector<CaptureSelection> asked;
};

}  // namespace

// A link names its region in numbers that may reach past the display: only what the display shows can scroll into
// view, and a region with nothing on the display is refused as a still capture of it is.
TEST(InteractiveCaptureProviderTest, AGivenScrollingRegionIsClippedToItsDisplayNeverMoved)
{
    // The refusal is compared by its English text, so the language must not depend on the machine.
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    const auto source = std::make_shared<FakeScreenSource>();
    // The display starts at x = 1280, not at the origin, so mixing up global and display-relative
    // positions would show.
    source->addScreen(7, QRectF(1280, 0, 1280, 800));
    const Screens screens(source);
    const ScreenCaptureService service(screens, [] { return ShareableContent(); },
                                       [](const ContentFilter&, const StreamConfiguration&) { return QImage(); });
    NoOverlay overlay;
    NoScreenshotTool tool;
    RecordingScrolling scrolling;
    InteractiveCaptureProvider provider(service, overlay, tool, &scrolling);
    const Screen screen = screens.all().front();

    struct Case
    {
        QRectF given;
        std::optional<QRectF> scrolled;  // nothing: refused
    };
    // The display spans 1280 to 2560 across and 0 to 800 down. The second region runs to 2880 and
    // 1000 and is cut to 80 x 100. The third starts at 1180 and -50 and loses 100 points on the
    // left and 50 at the top. The last begins exactly on the right edge and shares no area with
    // the display, so it is refused.
    const std::vector<Case> cases = {
        {{1380, 100, 300, 200}, QRectF(1380, 100, 300, 200)},
        {{2480, 700, 400, 300}, QRectF(2480, 700, 80, 100)},
        {{1180, -50, 300, 200}, QRectF(1280, 0, 200, 150)},
        {{100, 100, 300, 200}, std::nullopt},
        {{2560, 100, 300, 200}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The fake is shared by all cases, so its record must start empty each time.
        scrolling.asked.clear();
        if (!c.scrolled) {
            try {
                waitForTask(provider.captureScrolling(CaptureSelection{screen, c.given}, false));
                ADD_FAILURE() << "no refusal for " << c.given.x() << "," << c.given.y();
            } catch (const CaptureError& error) {
                EXPECT_EQ(error.errorDescription(), "Capture failed: The area lies outside the screen");
            }
            // The refusal comes before scrolling is started, not after.
            EXPECT_TRUE(scrolling.asked.empty());
            continue;
        }
        ASSERT_TRUE(waitForTask(provider.captureScrolling(CaptureSelection{screen, c.given}, false)));
        // Stops the test here if nothing was recorded, since front() needs an element.
        ASSERT_EQ(scrolling.asked.size(), 1u);
        EXPECT_EQ(scrolling.asked.front(), (CaptureSelection{screen, *c.scrolled})) << c.given.x() << "," << c.given.y();
    }
}
