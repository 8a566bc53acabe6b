// Frames a region stream can catch while the scrolled program is still redrawing (a terminal has moved its lines
// up but not yet drawn the new ones at the bottom, or drawn only some of them), and frames whose true scroll
// distance is not the one the search likes best. Whatever the frames, the stitched image is the page's own rows
// in order, each once: the stitcher appends correctly or refuses, and never joins two rows that do not follow
// each other on the page. Rows that came into view cleared but not yet drawn look like blank content: the next
// frame that shows them again draws them into the image.
#include "Capture/Scrolling/ScrollingAlignmentSearch.h"
#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"
#include "Capture/Scrolling/ScrollingImageStitcher.h"
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include "support/ScrollingPageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace ScrollingPageFixtures;
using Kind = ScrollingCaptureFrameDisposition::Kind;

// Names of their own: the test files of a folder are compiled together in batches.
constexpr int redrawFrameWidth = 320;
constexpr int redrawFrameHeight = 240;
constexpr qint64 redrawMinimumRows = 12;
// Text lines of the fixture page are 22 rows apart; a wheel click scrolls three lines.
constexpr int linePitch = 22;
constexpr int step = 3 * linePitch;

// A frame of the page at `offset` whose bottom `staleRows` rows still show what the frame at `before` showed
// there: the program copied its lines up but has not drawn the rows that came into view yet.
QImage staleBottomFrame(const QImage& page, int offset, int before, int staleRows)
{
    QImage frame = frameAt(page, offset, redrawFrameHeight);
    const QImage old = frameAt(page, before, redrawFrameHeight);
    for (int y = redrawFrameHeight - staleRows; y < redrawFrameHeight; ++y)
        std::memcpy(frame.scanLine(y), old.constScanLine(y), std::size_t(redrawFrameWidth) * 4);
    return frame;
}

// A frame of the page at `offset` whose bottom `blankRows` rows are still cleared: on a desktop without a
// compositor, rows a program copies up from under another window (the capture's own control bar below the area)
// come out empty and are drawn only when the X server asks for them.
QImage blankBottomFrame(const QImage& page, int offset, int blankRows)
{
    QImage frame = frameAt(page, offset, redrawFrameHeight);
    const QRgb background = frame.pixel(redrawFrameWidth - 1, 0);
    for (int y = redrawFrameHeight - blankRows; y < redrawFrameHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        std::fill(row, row + redrawFrameWidth, background);
    }
    return frame;
}

// Where the stitched image first stops being the page's rows from the top (-1: it is an exact prefix).
int firstForeignRow(const QImage& stitched, const QImage& page)
{
    const QImage expected = expectedStitch(page, std::min(stitched.height(), page.height()));
    for (int y = 0; y < stitched.height(); ++y) {
        if (y >= expected.height()
            || std::memcmp(stitched.constScanLine(y), expected.constScanLine(y),
                           std::size_t(redrawFrameWidth) * 4) != 0)
            return y;
    }
    return -1;
}

struct Case
{
    const char* name;
    std::vector<QImage> frames;
    // Rows the image must reach when every frame but the torn ones is joined.
    int completeRows;
};

}  // namespace

TEST(ScrollingPartialRedrawTest, TornAndMisleadingFramesNeverLeaveASeam)
{
    const QImage page = textPage(redrawFrameWidth, 1400, 17);
    const auto at = [&](int offset) { return frameAt(page, offset, redrawFrameHeight); };
    const std::vector<Case> cases = {
        {"the new lines are not drawn yet, then are",
         {at(0), at(step), staleBottomFrame(page, 2 * step, step, step), at(2 * step), at(3 * step), at(4 * step)},
         4 * step + redrawFrameHeight},
        {"the new lines are not drawn yet, and the next frame has scrolled on",
         {at(0), at(step), staleBottomFrame(page, 2 * step, step, step), at(3 * step), at(4 * step)},
         4 * step + redrawFrameHeight},
        {"one of three new lines is drawn",
         {at(0), at(step), staleBottomFrame(page, 2 * step, step, 2 * linePitch), at(2 * step), at(3 * step)},
         3 * step + redrawFrameHeight},
        {"half a line of the old bottom is left",
         {at(0), at(step), staleBottomFrame(page, 2 * step, step, linePitch / 2), at(2 * step), at(3 * step)},
         3 * step + redrawFrameHeight},
        {"the new lines are still blank, then drawn as the view moves on",
         {at(0), at(step), blankBottomFrame(page, 2 * step, step - 4), at(3 * step), at(4 * step)},
         4 * step + redrawFrameHeight},
        {"the new lines are still blank in the last frame, then drawn",
         {at(0), at(step), blankBottomFrame(page, 2 * step, step - 4), at(2 * step)},
         2 * step + redrawFrameHeight},
        {"a stale frame repeats after the complete one",
         {at(0), at(step), at(2 * step), staleBottomFrame(page, 2 * step, step, step), at(3 * step)},
         3 * step + redrawFrameHeight},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(c.frames.front()), redrawMinimumRows);
        std::vector<Kind> kinds;
        for (std::size_t k = 1; k < c.frames.size(); ++k) {
            kinds.push_back(worker->processRaster(ScrollingFrameRaster(c.frames[k]), redrawMinimumRows, std::nullopt,
                                                    std::chrono::steady_clock::now())
                                .disposition.kind());
        }
        // As at Done: the capture settles on the last frame.
        worker->settleOnFinalFrame(ScrollingFrameRaster(c.frames.back()));
        const QImage stitched = worker->stitcher().render(1.0);
        EXPECT_EQ(firstForeignRow(stitched, page), -1) << "stitched " << stitched.height() << " rows";
        // The complete frames after the torn one still continue the image to the end.
        EXPECT_EQ(stitched.height(), c.completeRows);
    }
}

// An alignment a few rows off the true distance (half a text line) lines up most sampled rows closely enough to
// pass the acceptance score on sparse text; the verifier must see that a nearby distance matches far better.
TEST(ScrollingPartialRedrawTest, TheVerifierRefusesAnAlignmentHalfALineOff)
{
    const QImage page = textPage(redrawFrameWidth, 1400, 29);
    const ScrollingFrameRaster previous(frameAt(page, 0, redrawFrameHeight));
    const ScrollingFrameRaster current(frameAt(page, step, redrawFrameHeight));
    const qint64 trueOverlap = redrawFrameHeight - step;
    const ScrollingAlignmentVerifier verifier;
    for (const qint64 off : {-linePitch / 2, -3, -1, 1, 3, linePitch / 2}) {
        SCOPED_TRACE(off);
        const ScrollingCaptureAlignment wrong{0, trueOverlap + off};
        const double score = ScrollingAlignmentSearch::score(previous, current, wrong);
        EXPECT_NE(verifier.trust(wrong, score, previous, current), ScrollingAlignmentVerifier::Trust::trusted);
    }
    const ScrollingCaptureAlignment right{0, trueOverlap};
    EXPECT_EQ(verifier.trust(right, ScrollingAlignmentSearch::score(previous, current, right), previous, current),
              ScrollingAlignmentVerifier::Trust::trusted);
}
