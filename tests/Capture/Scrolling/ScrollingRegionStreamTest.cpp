/*
 * Hands images straight to a ScrollingRegionStream that is never started, so no display or
 * grabbing takes part. receive() takes in a grab, latestFrame() gives back the one that was kept
 * with its frameID, and receiveStop() records a failure that stopError() returns as an exception
 * pointer. The second test calls receive() before receiveStop(), because it checks that the
 * failure does not take the frame away.
 */
#include "Capture/Scrolling/ScrollingRegionStream.h"
#include "Capture/Screens.h"

#include "Utilities/LocalizedError.h"
#include "support/ScrollingPageFixtures.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;

Screen anyScreen()
{
    Screen screen;
    screen.name = QStringLiteral("screen");
    screen.frame = QRectF{0, 0, 800, 600};
    screen.nativeGeometry = QRect(0, 0, 800, 600);
    return screen;
}

}  // namespace

TEST(ScrollingRegionStreamTest, FrameIdsGrowOnlyWhenThePixelsChange)
{
    const Screens noScreens(nullptr);  // never started: no display is looked up
    ScrollingRegionStream stream(testPlatform(), noScreens, anyScreen(), QRectF{10, 10, 100, 80}, 0);
    // The stream was built with a rate of 0 and reports 1.
    EXPECT_EQ(stream.frameRate(), 1);
    EXPECT_FALSE(stream.latestFrame());

    const QImage page = noisePage(100, 300, 81);
    stream.receive(frameAt(page, 0, 80));
    ASSERT_TRUE(stream.latestFrame());
    EXPECT_EQ(stream.latestFrame()->frameID, 1u);

    stream.receive(frameAt(page, 0, 80));  // an equal grab: the content stands still
    EXPECT_EQ(stream.latestFrame()->frameID, 1u);

    // Twenty rows further down the page, so the pixels differ and the id goes from 1 to 2.
    const QImage moved = frameAt(page, 20, 80);
    stream.receive(moved);
    EXPECT_EQ(stream.latestFrame()->frameID, 2u);
    EXPECT_EQ(stream.latestFrame()->pixelBuffer.constBits(), moved.constBits());  // kept, not copied
}

TEST(ScrollingRegionStreamTest, AStopErrorLeavesTheLastFrameReadable)
{
    const Screens noScreens(nullptr);  // never started: no display is looked up
    ScrollingRegionStream stream(testPlatform(), noScreens, anyScreen(), QRectF{10, 10, 100, 80}, 30);
    EXPECT_FALSE(stream.stopError());
    stream.receive(noisePage(100, 80, 82));
    stream.receiveStop(QStringLiteral("the X server went away"));
    ASSERT_TRUE(stream.stopError());
    try {
        // The error's text can be read only by throwing it again; another exception type would
        // pass the catch and fail the test.
        std::rethrow_exception(stream.stopError());
    } catch (const LocalizedError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Capture failed: the X server went away"));
    }
    EXPECT_TRUE(stream.latestFrame());
}
