/*
 * Checks how captures are cropped, sized, retried and refused, almost wholly on made-up screens
 * and pixels. The fixture keeps the connected screens in points and the capturable displays in
 * root pixels; service() builds a new service whose callbacks read that state, so a test shapes
 * the state first and captures afterwards. Tests of exact pixel reads use a grabber that logs its
 * rectangles, and the waiting test uses a platform whose grabber answers late. Captures are
 * coroutines that waitForTask runs to their end, while captureErrorOf picks up the expected
 * errors.
 */
#include "Capture/CaptureError.h"
#include "Capture/CaptureTarget.h"
#include "Capture/OwnWindowsExclusion.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/ScreenContentError.h"
#include "Capture/Screens.h"
#include "Capture/StreamConfiguration.h"
#include "Capture/WindowTargetResolver.h"
#include "Platform/CursorReader.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/ScreenSource.h"
#include "Platform/WindowList.h"
#include "Utilities/L10n.h"
#include "support/FakeScreenSource.h"
#include "support/TestPlatform.h"
#include "Utilities/WaitForTask.h"

#include <QCoroSignal>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr quint32 leftID = 101;
constexpr quint32 rightID = 202;

ContentWindow window(quint32 id, const QString& app, const QString& title, const QRectF& frame, qint64 pid = 4242)
{
    ContentWindow entry;
    entry.windowID = id;
    entry.app = app;
    entry.title = title;
    entry.frame = frame;
    entry.nativeBounds = QRect(int(frame.left()), int(frame.top()), int(frame.width()), int(frame.height()));
    entry.onScreen = true;
    entry.pid = pid;
    return entry;
}

// Two screens side by side and a content snapshot that the test shapes; images are solid and remember the
// filter they were made for.
class ScreenCaptureServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        m_screens->addScreen(leftID, QRectF(0, 0, 1440, 900), std::nullopt, 2);
        m_screens->addScreen(rightID, QRectF(1440, 100, 1000, 800));
        // The same two screens in root pixels. The left one has scale 2, so its 1440 points take
        // 2880 pixels and the right one starts at x 2880, not 1440. The right one also sits at y
        // 100 in points but at y 0 in pixels, so code that mixes up the two spaces gives wrong
        // rectangles.
        m_content.displays = {{leftID, QRect(0, 0, 2880, 1800), 1440, 900, 2}, {rightID, QRect(2880, 0, 1000, 800), 1000, 800, 1}};
    }

    // The callbacks hold the fixture and not a copy of its state, so changes to the content or the
    // failure switches also reach services made earlier. The withdrawal hook is handed over as it
    // stands at this call and must therefore be set before it.
    ScreenCaptureService service()
    {
        ScreenCaptureService made(
            m_connected,
            [this]() -> ShareableContent {
                // Counted before the failure is thrown, so the total covers failed fetches too.
                ++m_contentFetches;
                if (m_failingFetches > 0) {
                    --m_failingFetches;
                    throw ScreenContentError(m_failure, QStringLiteral("server said no"));
                }
                return m_content;
            },
            [this](const ContentFilter& filter, const StreamConfiguration& configuration) {
                // Kept before a possible failure, so a capture that throws still leaves its filter
                // behind.
                m_filters.push_back(filter);
                if (m_failImages)
                    throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("no pixels"));
                QImage image(configuration.width, configuration.height, QImage::Format_RGB32);
                // Red marks a window capture and blue a display capture; the size is whatever the
                // service asked for.
                image.fill(filter.window ? Qt::red : Qt::blue);
                return image;
            });
        made.setOwnWindowsExclusion(m_withdrawOwnWindows);
        return made;
    }

    // One window of ours on screen; withdrawing our windows and restoring them are recorded in `events`.
    void recordWithdrawals(std::vector<QString>& events)
    {
        // Both closures write to the caller's vector, which must outlive each service made with
        // this hook. The first entry is written when the service asks for the withdrawal, the
        // second when it calls the function it got back.
        m_withdrawOwnWindows = [&events]() -> QCoro::Task<OwnWindowsExclusion::Restore> {
            events.push_back("withdraw");
            co_return [&events]() { events.push_back("restore"); };
        };
        // The process number matches that of the single window below, which is what makes the
        // window ours.
        m_content.ownProcessID = 77;
        m_content.windows = {window(1, "Vellumix", "Pin", {0, 0, 100, 100}, 77)};
    }

    // Runs the task and throws its result away. Another kind of exception passes through and fails
    // the test by itself. When nothing is thrown, the failure is recorded and a filler error is
    // returned so that the caller can go on.
    template <typename T>
    CaptureError captureErrorOf(QCoro::Task<T> task)
    {
        try {
            waitForTask(std::move(task));
        } catch (const CaptureError& error) {
            return error;
        }
        ADD_FAILURE() << "no CaptureError";
        return CaptureError::captureFailed({});
    }

    std::shared_ptr<FakeScreenSource> m_screens = std::make_shared<FakeScreenSource>();
    // Built from the pointer above, so it has to stay declared after it: members are initialised
    // in the order of their declaration.
    Screens m_connected{m_screens};
    OwnWindowsExclusion::Withdraw m_withdrawOwnWindows;
    ShareableContent m_content;
    std::vector<ContentFilter> m_filters;
    int m_contentFetches = 0;
    // Counts down with each failing fetch: 1 makes the first fetch fail and the next succeed, 2
    // makes both fail.
    int m_failingFetches = 0;
    bool m_failImages = false;
    ScreenContentError::Kind m_failure = ScreenContentError::Kind::readFailed;
};

}  // namespace

TEST(PixelAlignedCropRectTest, TurnsPointsIntoWholePixelsOfTheImage)
{
    struct Case {
        QRectF region;
        QRectF screen;
        double scale;
        QSizeF image;
        QRectF expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first case doubles everything: (10, 840) with 100 x 50 becomes (20, 1680) with 200 x
    // 100. In the fractional case the origin is rounded down and the size is rounded up on its
    // own: top 839.9 gives 839 and height 49.5 gives 50. In the clipped case 1400 + 100 would
    // reach 1500, so 40 columns remain before 1440. The last case has no usable image size and
    // ends at one pixel.
    const std::vector<Case> cases {
        {{10, 840, 100, 50}, {0, 0, 1440, 900}, 2, {2880, 1800}, {20, 1680, 200, 100}},
        // A second screen: the region is made local to it first.
        {{1450, 840, 100, 50}, {1440, 100, 1000, 800}, 1, {1000, 800}, {10, 740, 100, 50}},
        // Fractional points round outward to whole pixels.
        {{10.3, 839.9, 99.5, 49.5}, {0, 0, 1440, 900}, 1, {1440, 900}, {10, 839, 100, 50}},
        // Sticking out of the display: clipped to the image.
        {{1400, 870, 100, 50}, {0, 0, 1440, 900}, 1, {1440, 900}, {1400, 870, 40, 30}},
        // Zero size, not finite, or no scale: the whole image.
        {{10, 10, 0, 50}, {0, 0, 1440, 900}, 2, {2880, 1800}, {0, 0, 2880, 1800}},
        {{nan, 10, 10, 50}, {0, 0, 1440, 900}, 2, {2880, 1800}, {0, 0, 2880, 1800}},
        {{10, 10, 10, 50}, {0, 0, inf, 900}, 2, {2880, 1800}, {0, 0, 2880, 1800}},
        {{10, 10, 10, 50}, {0, 0, 1440, 900}, 0, {2880, 1800}, {0, 0, 2880, 1800}},
        {{10, 10, 10, 50}, {0, 0, 1440, 900}, 1, {0, nan}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenCaptureService::pixelAlignedCropRect(c.region, c.screen, c.scale, c.image), c.expected)
            << c.region.x() << "," << c.region.y() << " " << c.region.width() << "x" << c.region.height();
    }
}

TEST(PixelAlignedCropRectTest, WhollyOutsideLeavesNoPixels)
{
    // Far off, and touching an edge or a corner from outside: no pixel of the image lies in the region.
    for (const QRectF region : {QRectF(5000, 10, 100, 50), QRectF(-100, -100, 100, 100), QRectF(10, -50, 100, 50),
                                QRectF(-100, 10, 100, 50), QRectF(1440, 10, 100, 50), QRectF(10, 900, 100, 50)}) {
        const QRectF crop = ScreenCaptureService::pixelAlignedCropRect(region, {0, 0, 1440, 900}, 1, {1440, 900});
        // The result must be non-finite or reach beyond the image. An empty rectangle at the
        // origin would fail here, and so would the whole image, which is the answer for a
        // zero-sized region. Callers can thus tell a region that misses the screen from one that
        // was not given.
        EXPECT_FALSE(std::isfinite(crop.left()) && std::isfinite(crop.top()) && crop.left() >= 0 && crop.top() >= 0
                     && crop.right() <= 1440 && crop.bottom() <= 900)
            << region.x() << "," << region.y();
    }
}

TEST(SanitizedPixelSizeTest, RoundsHalvesAwayAndClampsToOne)
{
    // 2.5 goes up to 3 and 1.49 down to 1. Below, 0.2 would round to 0 and -4 is negative, so both
    // are raised to 1, as are values that are not finite.
    EXPECT_EQ(ScreenCaptureService::sanitizedPixelSize({2.5, 1.49}, "t"), std::make_pair(3, 1));
    EXPECT_EQ(ScreenCaptureService::sanitizedPixelSize({0.2, -4}, "t"), std::make_pair(1, 1));
    EXPECT_EQ(ScreenCaptureService::sanitizedPixelSize({std::numeric_limits<double>::infinity(), NAN}, "t"),
        std::make_pair(1, 1));
}

TEST(StreamConfigurationTest, ScrollingAndRecordingShapes)
{
    ContentFilter filter;
    filter.display = {leftID, QRect(0, 0, 2880, 1800), 1440, 900, 2};
    // The output is in pixels, 300.5 points at scale 2 giving 601, while the source rectangle
    // stays in points.
    const StreamConfiguration scrolling = StreamConfiguration::scrollingRegion(filter, {10, 20, 300.5, 200}, 30);
    EXPECT_EQ(scrolling.width, 601);
    EXPECT_EQ(scrolling.height, 400);
    EXPECT_EQ(scrolling.sourceRect, QRectF(10, 20, 300.5, 200));
    EXPECT_FALSE(scrolling.showsCursor);
    EXPECT_EQ(scrolling.queueDepth, 6);
    EXPECT_DOUBLE_EQ(*scrolling.minimumFrameInterval, 1.0 / 30);

    // A scale of 0.5 does not shrink the picture. The sides 301 and 201 come out as 302 and 202,
    // the next even numbers.
    const StreamConfiguration recording = StreamConfiguration::recordingArea({0, 0, 301, 201}, 0.5, 60, true);
    EXPECT_EQ(recording.width, 302);
    EXPECT_EQ(recording.height, 202);
    EXPECT_TRUE(recording.showsCursor);
    EXPECT_EQ(recording.queueDepth, 8);
    EXPECT_EQ(recording.captureResolution, StreamConfiguration::CaptureResolution::best);

    // Only the screen's origin is taken off: 1450 - 1440 gives 10, and y stays 660 because this
    // screen starts at 0. The vertical axis is not flipped.
    EXPECT_EQ(StreamConfiguration::displayLocalTopLeft({1450, 660, 50, 40}, {1440, 0, 1000, 800}), QRectF(10, 660, 50, 40));
}

TEST_F(ScreenCaptureServiceTest, DisplaysByIdentifierAndUnderThePointer)
{
    EXPECT_EQ(waitForTask(service().captureDisplay(leftID)).size(), QSize(2880, 1800));
    EXPECT_EQ(waitForTask(service().captureDisplay(rightID)).size(), QSize(1000, 800));
    const CaptureError unknown = captureErrorOf(service().captureDisplay(999));
    EXPECT_EQ(unknown, CaptureError::noDisplay());
    EXPECT_EQ(unknown.errorDescription(), "No display found");

    // Pointer positions are global points. The right screen spans x 1440 to 2440 and y 100 to 900,
    // so this one lies on it.
    m_screens->setMouseLocation(QPointF(1500, 800));
    EXPECT_EQ(waitForTask(service().captureDisplayUnderCursor()).size(), QSize(1000, 800));
    // Beyond every screen: the nearest one.
    m_screens->setMouseLocation(QPointF(5000, 800));
    EXPECT_EQ(waitForTask(service().captureDisplayUnderCursor()).size(), QSize(1000, 800));
    // The pointer's screen is not capturable: the main display.
    m_content.displays.pop_back();
    // The right screen is still connected but is gone from the content, so the pointer finds a
    // screen that has no display to capture.
    EXPECT_EQ(waitForTask(service().captureDisplayUnderCursor()).size(), QSize(2880, 1800));
    m_content.displays.clear();
    EXPECT_EQ(captureErrorOf(service().captureDisplayUnderCursor()), CaptureError::noDisplay());
}

// A grabber over a 3880 x 1800 root that records every rectangle asked of it; its pixels tell where they came from.
class RecordingGrabber : public ScreenGrabber
{
public:
    QRect screenRect() override { return QRect(0, 0, 3880, 1800); }
    QImage grab(const QRect& rect) override
    {
        requests.push_back(rect);
        QImage image(rect.size(), QImage::Format_RGB32);
        // Red holds x modulo 256, green y modulo 256 and blue the number of whole 256s in x, times
        // 16. Root pixel (2980, 60) is 11 x 256 + 164 across, so it becomes red 164, green 60,
        // blue 176. The largest x, 3879, gives blue 240, which still fits a byte, so no two
        // columns look alike.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((rect.x() + x) % 256, (rect.y() + y) % 256, ((rect.x() + x) / 256) * 16));
        }
        return image;
    }
    // Goes through grab, so these reads are logged as well.
    void grabInto(const QRect& rect, QImage& target) override { target = grab(rect); }
    QImage grabWindow(quint32, const QSize&, QString*) override { return {}; }

    std::vector<QRect> requests;
};

TEST_F(ScreenCaptureServiceTest, ARegionReadsOnlyItsOwnPixelsFromTheServer)
{
    RecordingGrabber grabber;
    // This service runs the real cropping code over the logging grabber instead of the fixture's
    // solid images. The grabber is held by reference and is declared first so that it outlives the
    // service.
    const ScreenCaptureService grabbing(m_connected, [this] { return m_content; },
                                        [&grabber](const ContentFilter& filter, const StreamConfiguration& configuration) {
                                            return ScreenCaptureService::captureWithGrabber(grabber, filter, configuration);
                                        });
    struct Case
    {
        const char* name;
        quint32 display;
        QRectF region;           // global points
        QRect expectedRequest;  // root pixels
    };
    // Regions become local to their display, then pixels, then root pixels. The clipped case goes
    // from (1400, -30) to (2800, -60) with 200 x 100; cut at x 2880 and y 0, it leaves 80 x 40. On
    // the second display x 1540 is local 100, and the display's root offset of 2880 makes it 2980.
    const Case cases[] = {
        {"scale 2", leftID, QRectF(10, 840, 100, 50), QRect(20, 1680, 200, 100)},
        {"half points widen outward", leftID, QRectF(10.5, 869.75, 20, 20), QRect(21, 1739, 40, 40)},
        {"sticking out is clipped", leftID, QRectF(1400, -30, 100, 50), QRect(2800, 0, 80, 40)},
        {"second display, offset in the root", rightID, QRectF(1440 + 100, 60, 50, 40), QRect(2980, 60, 50, 40)},
        {"zero size: the whole display", leftID, QRectF(10, 10, 0, 50), QRect(0, 0, 2880, 1800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grabber.requests.clear();
        // The right screen starts at y 0 here, not at 100 as in the fixture, so a region at y 60
        // is also 60 rows down its display.
        const QRectF frame = c.display == leftID ? QRectF(0, 0, 1440, 900) : QRectF(1440, 0, 1000, 800);
        const Screen screen = FakeScreenSource::makeScreen(c.display, frame, std::nullopt, c.display == leftID ? 2 : 1);
        // Preparing comes first: it finds the display and returns the context that the region
        // capture then works with.
        const ScreenCaptureRegionContext context = waitForTask(grabbing.prepareRegionCapture(screen));
        const QImage image = waitForTask(grabbing.captureRegion(c.region, context));
        // Exactly one read of exactly this rectangle is allowed. Grabbing the whole display and
        // cropping it later would give the same pixels and still fail here.
        ASSERT_EQ(grabber.requests, std::vector<QRect>{c.expectedRequest});
        // The pixels are those of the rectangle, as a crop of the whole display would have given them.
        EXPECT_EQ(image, RecordingGrabber().grab(c.expectedRequest));
    }

    grabber.requests.clear();
    const Screen left = FakeScreenSource::makeScreen(leftID, QRectF(0, 0, 1440, 900), std::nullopt, 2);
    const ScreenCaptureRegionContext context = waitForTask(grabbing.prepareRegionCapture(left));
    const CaptureError outside = captureErrorOf(grabbing.captureRegion({5000, 10, 100, 50}, context));
    EXPECT_EQ(outside.errorDescription(), "Capture failed: The area lies outside the screen");
    EXPECT_TRUE(grabber.requests.empty()) << "nothing is read for a region off its display";

    // No display in the content has this identifier, so the error comes from preparing, before a
    // region is named.
    const Screen gone = FakeScreenSource::makeScreen(777, QRectF(0, 0, 100, 100));
    EXPECT_EQ(captureErrorOf(service().prepareRegionCapture(gone)), CaptureError::noDisplay());
}

// A region named in a display's own pixels, as the command line and links give it: the part on the display is
// read and nothing else; a region with no part on it is refused.
TEST_F(ScreenCaptureServiceTest, APixelRegionIsClippedToItsDisplayNeverMoved)
{
    RecordingGrabber grabber;
    const ScreenCaptureService grabbing(m_connected, [this] { return m_content; },
                                        [&grabber](const ContentFilter& filter, const StreamConfiguration& configuration) {
                                            return ScreenCaptureService::captureWithGrabber(grabber, filter, configuration);
                                        });
    struct Case
    {
        const char* name;
        CaptureTarget::PixelRect pixels;  // on the right-hand display, 1000 x 800, at root pixel x 2880
        std::optional<QRect> expectedRequest;  // root pixels; nothing: refused
    };
    // Clipping cuts a region and does not shift it: (-50, -40) with 100 x 80 keeps only its lower
    // right 50 x 40, placed at the display's corner. The region over the other display would start
    // at root x 2880 - 1000 = 1880, where real pixels exist, and it must be refused all the same.
    const Case cases[] = {
        {"inside", {100, 50, 300, 200}, QRect(2980, 50, 300, 200)},
        {"past the bottom-right corner", {900, 700, 400, 300}, QRect(3780, 700, 100, 100)},
        {"before the top-left corner", {-50, -40, 100, 80}, QRect(2880, 0, 50, 40)},
        {"larger on every side", {-10, -10, 5000, 5000}, QRect(2880, 0, 1000, 800)},
        {"the last pixel", {999, 799, 1, 1}, QRect(3879, 799, 1, 1)},
        {"just past the right edge", {1000, 0, 10, 10}, std::nullopt},
        {"touching the top-left corner from outside", {-100, -100, 100, 100}, std::nullopt},
        {"touching the top edge from above", {100, -10, 50, 10}, std::nullopt},
        {"wholly below", {100, 900, 50, 50}, std::nullopt},
        {"over the other display", {-1000, 100, 200, 100}, std::nullopt},
    };
    // In points this screen starts at y 100, in root pixels at 0. Pixel row 50 therefore becomes
    // global point 150 and has to come back as root row 50.
    const Screen right = FakeScreenSource::makeScreen(rightID, QRectF(1440, 100, 1000, 800));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grabber.requests.clear();
        const std::optional<CaptureSelection> selection = CaptureTarget::selection(c.pixels, right);
        // A selection is made even for a region off the display; the refusal comes later, from
        // captureRegion.
        ASSERT_TRUE(selection);
        const ScreenCaptureRegionContext context = waitForTask(grabbing.prepareRegionCapture(right));
        if (!c.expectedRequest) {
            const CaptureError refused = captureErrorOf(grabbing.captureRegion(selection->frame, context));
            EXPECT_EQ(refused.errorDescription(), "Capture failed: The area lies outside the screen");
            EXPECT_TRUE(grabber.requests.empty());
            continue;
        }
        const QImage image = waitForTask(grabbing.captureRegion(selection->frame, context));
        ASSERT_EQ(grabber.requests, std::vector<QRect>{*c.expectedRequest});
        EXPECT_EQ(image, RecordingGrabber().grab(*c.expectedRequest));
    }
}

TEST_F(ScreenCaptureServiceTest, OneFailedContentFetchIsRetriedOnce)
{
    // The first fetch throws and the second returns the content, hence a count of 2.
    m_failingFetches = 1;
    EXPECT_EQ(waitForTask(service().captureDisplay(leftID)).size(), QSize(2880, 1800));
    EXPECT_EQ(m_contentFetches, 2);

    m_contentFetches = 0;
    // With both fetches failing the count is again 2, so there is no third try, and the text of
    // the failure reaches the caller. The counter belongs to the fixture and had to be reset for
    // this part.
    m_failingFetches = 2;
    m_failure = ScreenContentError::Kind::displayUnavailable;
    const CaptureError error = captureErrorOf(service().captureDisplay(leftID));
    EXPECT_EQ(m_contentFetches, 2);
    EXPECT_EQ(error.errorDescription(), "Capture failed: server said no");
}

TEST_F(ScreenCaptureServiceTest, WindowsMatchByAppAndTitleAndTheLargestWins)
{
    // The areas are 60,000, 240,000, 240,000 and 810,000. The last window is the largest but
    // belongs to another application, so it must not win any of the Firefox searches.
    m_content.windows = {
        window(1, "Firefox", "Docs - Mozilla Firefox", {0, 0, 300, 200}),
        window(2, "firefox", "Mail", {0, 0, 600, 400}),
        window(3, "Firefox", "Tie", {0, 0, 600, 400}),
        window(4, "Terminal", "Docs", {0, 0, 900, 900}),
    };
    m_content.windows[3].onScreen = true;
    waitForTask(service().captureWindow("FIRE", std::nullopt));
    ASSERT_TRUE(m_filters.back().window);
    EXPECT_EQ(m_filters.back().window->windowID, 2u);  // the first of the two largest
    // Both parts match anywhere in the text and ignore case. The title narrows the choice before
    // size counts, so the smallest Firefox window wins here.
    waitForTask(service().captureWindow("fox", QStringLiteral("docs")));
    EXPECT_EQ(m_filters.back().window->windowID, 1u);
    // An empty title is no restriction, just like an absent one.
    waitForTask(service().captureWindow("fox", QString()));
    EXPECT_EQ(m_filters.back().window->windowID, 2u);

    // An empty application name, unlike an empty title, matches nothing. The message writes an
    // absent title as a star.
    EXPECT_EQ(captureErrorOf(service().captureWindow("", std::nullopt)).errorDescription(),
        "Capture failed: No on-screen window for app= title=*");
    EXPECT_EQ(captureErrorOf(service().captureWindow("Fire", QStringLiteral("Nope"))).errorDescription(),
        "Capture failed: No on-screen window for app=Fire title=Nope");
}

TEST_F(ScreenCaptureServiceTest, TargetListKeepsWindowsLargerThan400SquarePoints)
{
    // This display can be captured but belongs to no connected screen, which is why its index is
    // -1 below.
    m_content.displays.push_back({303, QRect(0, 0, 10, 10), 10, 10, 1});
    // The limit is on area and is strict: 20 x 20 is exactly 400 and is dropped, while 1 x 401
    // stays although it is only one point wide. The third window is large enough but is taken off
    // screen below.
    m_content.windows = {window(1, "a", "exactly 400", {5.9, -3.7, 20, 20}), window(2, "b", "", {1, 2, 1, 401}),
        window(3, "", "hidden", {0, 0, 100, 100})};
    m_content.windows[2].onScreen = false;
    const AgentTargetList list = waitForTask(service().agentTargets());
    ASSERT_EQ(list.displays.size(), 3u);
    EXPECT_EQ(list.displays[0], (AgentTargetList::Display {0, leftID, 1440, 900}));
    EXPECT_EQ(list.displays[1], (AgentTargetList::Display {1, rightID, 1000, 800}));
    EXPECT_EQ(list.displays[2].index, -1);
    ASSERT_EQ(list.windows.size(), 1u);
    EXPECT_EQ(list.windows[0], (AgentTargetList::Window {2, "b", "", 1, 2, 1, 401}));
}

TEST_F(ScreenCaptureServiceTest, FreezingSkipsScreensWithoutDisplay)
{
    // A screen without a display identifier cannot be matched to the content. It is left out, and
    // the other two are still frozen.
    m_screens->addScreen(std::nullopt, QRectF(2440, 800, 100, 100));
    const FrozenScreens frozen = waitForTask(service().freezeScreens());
    ASSERT_EQ(frozen.frames.size(), 2u);
    EXPECT_EQ(frozen.frames[0].displayID, leftID);
    EXPECT_EQ(frozen.frames[0].pointPixelScale, 2);
    EXPECT_EQ(frozen.frames[1].image.size(), QSize(1000, 800));
    // With nothing left to freeze, the outcome is an error and not an empty set of frames.
    m_content.displays.clear();
    EXPECT_EQ(captureErrorOf(service().freezeScreens()), CaptureError::noDisplay());
}

// A still grabber whose desktop answers later (a portal with its dialog up); it counts reads made before that.
class LateGrabber : public ScreenGrabber
{
public:
    QTimer answer;  // the desktop's answer
    bool answered = false;
    int readsBeforeAnswer = 0;
    int readies = 0;  // the desktop asked

    // The first call is suspended until the timer fires, which happens only after the test has
    // started it. Once answered, later calls return without waiting. The call is counted before
    // the wait, so repeated questions show up in the count.
    QCoro::Task<bool> readyToGrab() override
    {
        ++readies;
        if (!answered)
            co_await qCoro(&answer, &QTimer::timeout);
        answered = true;
        co_return true;
    }
    QRect screenRect() override { return QRect(0, 0, 64, 48); }
    // Passes through grabInto so that an early read is counted whichever of the two is called.
    QImage grab(const QRect& rect) override
    {
        QImage image;
        grabInto(rect, image);
        return image;
    }
    void grabInto(const QRect& rect, QImage& target) override
    {
        readsBeforeAnswer += answered ? 0 : 1;
        target = QImage(rect.size(), QImage::Format_RGB32);
        target.fill(Qt::green);
    }
    QImage grabWindow(quint32, const QSize&, QString* reason) override
    {
        *reason = QStringLiteral("no windows here");
        return {};
    }
};

class NoWindows : public WindowList
{
public:
    std::vector<PlatformWindow> windows() override { return {}; }
};

// A desktop with one 64 x 48 monitor whose still grabber answers late.
class LateGrabberPlatform : public PlatformBackend
{
public:
    LateGrabber grabber;

    QString name() const override { return QStringLiteral("Late"); }
    std::unique_ptr<ScreenSource> createScreenSource() override { return nullptr; }
    ScreenGrabber& stillImageGrabber() override { return grabber; }
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override { return nullptr; }
    std::unique_ptr<CursorReader> openCursorReader() override { return nullptr; }
    WindowList& windowList() override { return m_windows; }
    SyntheticPointer& syntheticPointer() override { return testPlatform().syntheticPointer(); }
    TextRecognitionEngines& textRecognition() override { return testPlatform().textRecognition(); }
    // Access counts as granted only once the desktop has answered.
    bool screenCaptureGranted() override { return grabber.answered; }
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<DisplayWatchdog>();
    }

private:
    NoWindows m_windows;
};

// Captures wait for the grabber without holding the event loop (the tray, pins and editors stay responsive), and
// read nothing before the desktop has answered.
TEST(ScreenCaptureServiceWaitTest, CapturesAwaitTheGrabberWhileTheEventLoopGoesOn)
{
    struct Case
    {
        const char* name;
        std::function<QCoro::Task<QImage>(const ScreenCaptureService&)> capture;
    };
    // The second entry turns a freeze of every display into a single image. With no frames it
    // gives a null image, which the size check below then rejects.
    const std::vector<Case> cases{
        {"display", [](const ScreenCaptureService& service) { return service.captureDisplay(1); }},
        {"every display",
         [](const ScreenCaptureService& service) -> QCoro::Task<QImage> {
             const FrozenScreens frozen = co_await service.freezeScreens();
             co_return frozen.frames.empty() ? QImage() : frozen.frames.front().image;
         }},
    };
    for (const Case& c : cases) {
        // A new platform for each case, so the answer and the counters start afresh.
        LateGrabberPlatform platform;
        platform.grabber.answer.setSingleShot(true);
        auto source = std::make_shared<FakeScreenSource>();
        source->addScreen(1, QRectF(0, 0, 64, 48));
        const Screens screens(source);
        const ScreenCaptureService service(platform, screens);
        bool captured = false;
        bool loopRanWhileWaiting = false;
        QImage image;
        // The closure is kept in a variable because the coroutine reaches its captures through it
        // after being suspended; a temporary would be gone by then.
        const auto capture = [&]() -> QCoro::Task<> {
            image = co_await c.capture(service);
            captured = true;
        };
        // A QCoro task starts running at once and goes on to its first wait, so the grabber has
        // already been asked when this line is done.
        QCoro::Task<> capturing = capture();
        // Only a running event loop can call this. It notes that the capture is still pending and
        // only then lets the desktop answer, so the answer cannot arrive early.
        QTimer::singleShot(0, [&] {
            loopRanWhileWaiting = !captured;
            platform.grabber.answer.start(0);
        });
        waitForTask(std::move(capturing));
        EXPECT_TRUE(loopRanWhileWaiting) << c.name;
        EXPECT_EQ(platform.grabber.readsBeforeAnswer, 0) << c.name;
        // However long it took: a desktop may ask the person each time.
        EXPECT_EQ(platform.grabber.readies, 1) << c.name;
        EXPECT_EQ(image.size(), QSize(64, 48)) << c.name;
        // Green is what the late grabber paints, so the picture really came from it.
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0)) << c.name;
    }
}

TEST(ScreenCaptureWithoutXTest, NoDisplayIsAClearCaptureError)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    // The old value is kept because other tests in the process may need it. The backend is created
    // only after both variables have been changed, so that it meets a Wayland session without an X
    // display.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    const Screens screens(platform->createScreenSource());
    ScreenCaptureService service(*platform, screens);
    try {
        waitForTask(service.captureDisplay(1));
        FAIL() << "expected an error";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.kind(), CaptureError::Kind::captureFailed);
        EXPECT_TRUE(error.errorDescription().contains("Wayland")) << error.errorDescription().toStdString();
    }
    // Reached after the expected error too, since the handler above does not leave the test. The
    // old display is put back only if there was one.
    qunsetenv("WAYLAND_DISPLAY");
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

TEST(WindowTargetResolverTest, FrontmostOrdinaryWindowOfAnotherProcess)
{
    using WindowInfo = WindowTargetResolver::WindowInfo;
    // Listed from front to back. At (100, 100) all four overlap: the first is skipped as our own
    // process, 10, the second for its nonzero level, and the third is taken.
    const std::vector<WindowInfo> windows {
        {10, 0, {0, 0, 400, 400}, 1},    // our own overlay
        {20, 3, {0, 0, 400, 400}, 2},    // a panel kept above
        {30, 0, {50, 50, 300, 300}, 3},  // front application
        {40, 0, {0, 0, 1000, 1000}, 4},  // behind it
    };
    EXPECT_EQ(WindowTargetResolver::ownerPID({100, 100}, windows, 10), 30);
    // The window to activate is the one under the point, not another of its application.
    const std::optional<WindowInfo> front = WindowTargetResolver::frontmostWindow({100, 100}, windows, 10);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->windowID, 3u);
    // This point is left of and above the third window, which starts at (50, 50), so the search
    // goes on to the one behind it. The next point lies outside them all and gives no owner.
    EXPECT_EQ(WindowTargetResolver::ownerPID({20, 20}, windows, 10), 40);
    EXPECT_EQ(WindowTargetResolver::ownerPID({1500, 980}, windows, 10), std::nullopt);
    // An entry whose frame is not finite, or whose process number is 0, is turned away before the
    // search.
    EXPECT_FALSE(WindowInfo::from(window(1, "x", "", {NAN, 0, 1, 1})));
    EXPECT_FALSE(WindowInfo::from(window(1, "x", "", {0, 0, 1, 1}, 0)));
}

TEST_F(ScreenCaptureServiceTest, OwnWindowsAreWithdrawnForDisplayCapturesOnly)
{
    std::vector<QString> events;
    recordWithdrawals(events);

    waitForTask(service().captureDisplay(leftID));
    EXPECT_EQ(events, (std::vector<QString> {"withdraw", "restore"}));
    // Besides being withdrawn, our windows are left out by the filter handed to the grab.
    EXPECT_TRUE(m_filters.back().excludesOwnApplication);

    events.clear();
    // This finds our own window by name. It has to stay on screen, as it is the very thing being
    // captured.
    waitForTask(service().captureWindow("vellumix", std::nullopt));
    EXPECT_TRUE(events.empty());

    m_content.windows.clear();  // no windows of ours on screen: nothing to withdraw
    waitForTask(service().captureDisplay(leftID));
    EXPECT_TRUE(events.empty());
}

TEST_F(ScreenCaptureServiceTest, FreezingWithdrawsOwnWindowsOnceForAllDisplaysAndPreparingNotAtAll)
{
    std::vector<QString> events;
    recordWithdrawals(events);

    // Each withdrawal waits for the screen to settle: one for both displays.
    const FrozenScreens frozen = waitForTask(service().freezeScreens());
    ASSERT_EQ(frozen.frames.size(), 2u);
    EXPECT_EQ(events, (std::vector<QString> {"withdraw", "restore"}));
    // Two grabs, one for each display, share the single withdrawal.
    EXPECT_EQ(m_filters.size(), 2u);

    // A failing grab still restores our windows and is reported as a capture error (here: access not granted).
    m_failImages = true;
    events.clear();
    // A failed read of the pixels is reported as missing permission, whereas the unavailable
    // display in the retry test keeps its own text.
    EXPECT_EQ(captureErrorOf(service().freezeScreens()), CaptureError::noPermission());
    EXPECT_EQ(events, (std::vector<QString> {"withdraw", "restore"}));
}
