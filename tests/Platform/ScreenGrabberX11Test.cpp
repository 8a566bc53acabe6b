// The platform's grabbers on a real X server: still grabs read only the rectangle asked for into memory of their
// own; a stream's grabber reads frame after frame through the shared memory it keeps.

#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "support/X11PatternWindow.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace

TEST(ScreenGrabberX11Test, AStreamGrabberReadsEachFrameAnewThroughTheMemoryItKeeps)
{
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    const std::unique_ptr<ScreenGrabber> stream = platform->openStreamGrabber();

    auto first = std::make_unique<X11PatternWindow>(coverOf(kArea, QStringLiteral("First")));
    ASSERT_TRUE(first->waitUntilShown());
    QImage frame;
    stream->grabInto(kArea, frame);
    ASSERT_EQ(frame, first->pattern());
    EXPECT_TRUE(everyPixelOpaque(frame));
    const QImage earlier = frame;  // a copy made by a consumer of the frame

    X11PatternWindow second(coverOf(kArea, QStringLiteral("Second")));
    ASSERT_TRUE(second.waitUntilShown());
    const QImage firstPattern = first->pattern();
    first.reset();
    ASSERT_NE(second.pattern(), firstPattern);

    // The next frame shows the new pixels whole; a frame handed on keeps its own.
    stream->grabInto(kArea, frame);
    EXPECT_EQ(frame, second.pattern());
    EXPECT_TRUE(everyPixelOpaque(frame));
    EXPECT_EQ(earlier, firstPattern);
    const QImage small = stream->grab(QRect(kArea.topLeft(), QSize(16, 16)));
    EXPECT_EQ(small, second.pattern().copy(0, 0, 16, 16));
}

TEST(ScreenGrabberX11Test, AStillGrabReadsExactlyItsRectangleIntoMemoryOfItsOwn)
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
    // An odd rectangle inside: exactly its pixels.
    const QRect part(kArea.x() + 101, kArea.y() + 57, 33, 17);
    EXPECT_EQ(grabber.grab(part), cover.pattern().copy(part.translated(-kArea.topLeft())));
}

TEST(ScreenGrabberX11Test, AStreamGrabberHandsOnFramesInTheSharedMemoryItReadsThemInto)
{
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    std::unique_ptr<ScreenGrabber> stream = platform->openStreamGrabber();
    auto first = std::make_unique<X11PatternWindow>(coverOf(kArea, QStringLiteral("First")));
    ASSERT_TRUE(first->waitUntilShown());
    const QImage firstPattern = first->pattern();

    std::optional<QImage> a = stream->grabStreamFrame(kArea, 2);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), kArea.size());
    EXPECT_EQ(*a, firstPattern);
    const std::optional<QImage> b = stream->grabStreamFrame(kArea, 2);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, firstPattern);
    EXPECT_NE(a->constBits(), b->constBits());
    // Both segments are held: a third frame has nowhere to go.
    const std::optional<QImage> none = stream->grabStreamFrame(kArea, 2);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isNull());

    X11PatternWindow second(coverOf(kArea, QStringLiteral("Second")));
    ASSERT_TRUE(second.waitUntilShown());
    first.reset();
    // A released frame's segment is read into again, not a new one; the frame still held keeps its pixels.
    const uchar* const released = a->constBits();
    a.reset();
    const std::optional<QImage> c = stream->grabStreamFrame(kArea, 2);
    ASSERT_TRUE(c.has_value() && !c->isNull());
    EXPECT_EQ(c->constBits(), released);
    EXPECT_EQ(*c, second.pattern());
    EXPECT_EQ(*b, firstPattern);

    // Frames outlive the grabber (an encoder still converting them when the stream stops).
    stream.reset();
    EXPECT_EQ(*b, firstPattern);
    EXPECT_EQ(*c, second.pattern());
}
