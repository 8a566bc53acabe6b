#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingViewMotion.h"

#include "support/ScrollingPageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace ScrollingPageFixtures;
using Motion = ScrollingViewMotion::Kind;

constexpr int motionFrameHeight = 200;

std::vector<quint64> motionRowsAt(const QImage& page, int offset, int height = motionFrameHeight)
{
    return ScrollingFrameRaster(frameAt(page, offset, height)).pixelRowHashes();
}

}  // namespace

// The earlier frame shows the page from row 400; the later one from `laterOffset`.
TEST(ScrollingViewMotionTest, TellsAViewThatWentBackFromOneThatWentOnOrStayed)
{
    struct Case
    {
        const char* name;
        QImage page;
        int laterOffset;
        Motion expected;
        QImage earlierPage = {};  // none: the same page
    };
    const QImage text = textPage(300, 1200, 7);
    QImage blinking = text.copy();
    // A cursor blinking in the earlier frame's view: a few pixel rows differ, nothing moved.
    for (int y = 500; y < 513; ++y)
        for (int x = 40; x < 46; ++x)
            blinking.setPixel(x, y, qRgb(0, 0, 0));
    const Case cases[] = {
        {"back three short lines", text, 400 - 39, Motion::movedDown},
        {"back one pixel row", text, 399, Motion::movedDown},
        {"back most of the frame", text, 400 - 160, Motion::movedDown},
        {"on three short lines", text, 400 + 39, Motion::undecided},
        {"on most of the frame", text, 400 + 160, Motion::undecided},
        {"stayed", text, 400, Motion::unmoved},
        {"stayed with a blinking cursor", blinking, 400, Motion::unmoved, text},
        {"back a whole frame and more", text, 400 - 250, Motion::undecided},
        {"noise back", noisePage(300, 1200, 8), 400 - 39, Motion::movedDown},
        {"noise on", noisePage(300, 1200, 8), 400 + 39, Motion::undecided},
        // Every row comes up again and again: no distance can be told.
        {"periodic back", periodicPage(300, 1200, 20, 9), 400 - 39, Motion::undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<quint64> earlier = motionRowsAt(c.earlierPage.isNull() ? c.page : c.earlierPage, 400);
        EXPECT_EQ(ScrollingViewMotion::between(earlier, motionRowsAt(c.page, c.laterOffset), motionFrameHeight), c.expected);
    }
}

// A tall panel below the text stands still while the text moves: only the rows above it are looked at, or its
// rows would outvote the text's.
TEST(ScrollingViewMotionTest, AFixedBandBelowTheTextIsLeftOut)
{
    constexpr int bandHeight = 150;
    const QImage text = textPage(300, 1200, 10);
    const QImage bar = noisePage(300, bandHeight, 11);
    const auto withBar = [&](int offset) {
        QImage frame = frameAt(text, offset, motionFrameHeight + bandHeight);
        for (int y = 0; y < bandHeight; ++y)
            std::memcpy(frame.scanLine(motionFrameHeight + y), bar.constScanLine(y), std::size_t(frame.bytesPerLine()));
        return ScrollingFrameRaster(frame).pixelRowHashes();
    };
    EXPECT_EQ(ScrollingViewMotion::between(withBar(400), withBar(361), motionFrameHeight), Motion::movedDown);
    EXPECT_EQ(ScrollingViewMotion::between(withBar(400), withBar(439), motionFrameHeight), Motion::undecided);
    EXPECT_NE(ScrollingViewMotion::between(withBar(400), withBar(361), motionFrameHeight + bandHeight), Motion::movedDown);
}

TEST(ScrollingViewMotionTest, TooFewDetailedRowsDecideNothing)
{
    // One line of text in a blank frame: fewer rows than a decision needs.
    QImage page(300, 1200, QImage::Format_RGB32);
    page.fill(qRgb(250, 250, 248));
    for (int y = 500; y < 505; ++y)
        for (int x = 10; x < 200; x += 3)
            page.setPixel(x + y % 2, y, qRgb(20, 20, 20));
    EXPECT_EQ(ScrollingViewMotion::between(motionRowsAt(page, 400), motionRowsAt(page, 361), motionFrameHeight), Motion::undecided);
    EXPECT_EQ(ScrollingViewMotion::between({}, {}, motionFrameHeight), Motion::undecided);
}
