// The platform's still grabber on a real X server: where memory is kept for reuse, screen-sized grabs are handed
// out in shared memory kept for later grabs, and must never be written again while an image still shows it.

#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "support/X11PatternWindow.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// 800 x 600 is large enough to be handed out in its segment rather than copied.
const QRect kArea(40, 30, 800, 600);

X11PatternWindow::Options coverOf(const QRect& area, const QString& title)
{
    X11PatternWindow::Options options;
    options.geometry = area;
    options.overrideRedirect = true;
    options.title = title;
    return options;
}

bool everyPixelOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0xff)
                return false;
        }
    }
    return true;
}

// A backend as the application sets it up.
std::unique_ptr<PlatformBackend> keepingBackend()
{
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    platform->keepScreenMemoryForReuse();
    return platform;
}

}  // namespace

TEST(ScreenGrabberX11Test, SharedMemoryServesAnotherGrabOnlyOnceItsImageIsGone)
{
    const std::unique_ptr<PlatformBackend> platform = keepingBackend();
    ScreenGrabber& grabber = platform->stillImageGrabber();

    auto first = std::make_unique<X11PatternWindow>(coverOf(kArea, QStringLiteral("First")));
    ASSERT_TRUE(first->waitUntilShown());
    QImage earlier = grabber.grab(kArea);
    ASSERT_EQ(earlier, first->pattern());
    EXPECT_TRUE(everyPixelOpaque(earlier));
    const QImage firstPattern = first->pattern();
    const uchar* earlierMemory = earlier.constBits();

    X11PatternWindow second(coverOf(kArea, QStringLiteral("Second")));
    ASSERT_TRUE(second.waitUntilShown());
    first.reset();
    ASSERT_NE(second.pattern(), firstPattern);

    // Held images keep their pixels: the next grab goes elsewhere.
    const QImage later = grabber.grab(kArea);
    EXPECT_EQ(later, second.pattern());
    EXPECT_NE(later.constBits(), earlierMemory);
    EXPECT_EQ(earlier, firstPattern);

    // Once the earlier image is gone its memory is used again, and shows the new grab whole.
    earlier = QImage();
    const QImage again = grabber.grab(kArea);
    EXPECT_EQ(again.constBits(), earlierMemory);
    EXPECT_EQ(again, second.pattern());
    EXPECT_TRUE(everyPixelOpaque(again));
    EXPECT_EQ(later, second.pattern());

    // Small grabs are copies and hold no shared memory.
    const QImage small = grabber.grab(QRect(kArea.topLeft(), QSize(16, 16)));
    EXPECT_EQ(small, second.pattern().copy(0, 0, 16, 16));
    EXPECT_TRUE(everyPixelOpaque(small));
}

TEST(ScreenGrabberX11Test, AnImageOutlivesItsGrabberAndMayGoOnAnotherThread)
{
    X11PatternWindow cover(coverOf(kArea, QStringLiteral("Cover")));
    ASSERT_TRUE(cover.waitUntilShown());
    QImage kept;
    {
        const std::unique_ptr<PlatformBackend> platform = keepingBackend();
        kept = platform->stillImageGrabber().grab(kArea);
        const QImage returned = platform->stillImageGrabber().grab(kArea);  // goes back before the grabber
    }
    EXPECT_EQ(kept, cover.pattern());
    std::thread([held = std::move(kept)]() mutable { held = QImage(); }).join();

    // And the other way round: a grabber whose image goes on another thread while it lives serves on.
    const std::unique_ptr<PlatformBackend> platform = keepingBackend();
    QImage image = platform->stillImageGrabber().grab(kArea);
    const uchar* memory = image.constBits();
    std::thread([held = std::move(image)]() mutable { held = QImage(); }).join();
    const QImage next = platform->stillImageGrabber().grab(kArea);
    EXPECT_EQ(next.constBits(), memory);
    EXPECT_EQ(next, cover.pattern());
}

TEST(ScreenGrabberX11Test, AGrabberThatKeepsNothingReadsEveryGrabWholeIntoMemoryOfItsOwn)
{
    X11PatternWindow cover(coverOf(kArea, QStringLiteral("Once")));
    ASSERT_TRUE(cover.waitUntilShown());
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    ScreenGrabber& grabber = platform->stillImageGrabber();
    QImage first = grabber.grab(kArea);
    EXPECT_EQ(first, cover.pattern());
    EXPECT_TRUE(everyPixelOpaque(first));
    first = QImage();
    // Read in many bands of rows: every one lands in its place, and the whole screen reads as often as asked.
    const QRect screen = grabber.screenRect();
    const QImage whole = grabber.grab(screen);
    ASSERT_EQ(whole.size(), screen.size());
    EXPECT_EQ(whole.copy(kArea), cover.pattern());
    EXPECT_TRUE(everyPixelOpaque(whole));
    const QImage again = grabber.grab(kArea);
    EXPECT_EQ(again, cover.pattern());
}
