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

#include <array>
#include <cstring>

namespace {

using namespace ScrollingPageFixtures;
using Reason = ScrollingMotionVerdict::Reason;

// Names of their own: the test files of a folder are compiled together in batches.
constexpr int redrawFrameWidth = 320;
constexpr int redrawFrameHeight = 240;
constexpr qint64 redrawMinimumRows = 12;
// Text lines of the fixture page are 22 rows apart; a wheel click scrolls three lines.
constexpr int linePitch = 22;
constexpr int step = 3 * linePitch;

// A frame of the page at `offset` whose rows from `firstRow` up to `endRow` still show what the frame at `before`
// showed there.
QImage frameWithStaleRows(const QImage& page, int offset, int before, int firstRow, int endRow)
{
    QImage frame = frameAt(page, offset, redrawFrameHeight);
    const QImage old = frameAt(page, before, redrawFrameHeight);
    for (int y = firstRow; y < endRow; ++y)
        std::memcpy(frame.scanLine(y), old.constScanLine(y), std::size_t(redrawFrameWidth) * 4);
    return frame;
}

// A frame of the page at `offset` whose bottom `staleRows` rows still show what the frame at `before` showed
// there: the program copied its lines up but has not drawn the rows that came into view yet.
QImage staleBottomFrame(const QImage& page, int offset, int before, int staleRows)
{
    return frameWithStaleRows(page, offset, before, redrawFrameHeight - staleRows, redrawFrameHeight);
}

// A frame of the page at `offset` with the new rows drawn, but the `rows` rows just above them still showing what
// the frame at `before` showed there: a program that scrolled by part of a line has not yet redrawn the line that
// the new rows cut.
QImage staleAboveNewRows(const QImage& page, int offset, int before, int rows)
{
    const int newRows = offset - before;
    return frameWithStaleRows(page, offset, before, redrawFrameHeight - newRows - rows, redrawFrameHeight - newRows);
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
        {"the last line joined still blank and drawn in place, then the next step caught before its lines",
         {at(0), at(step), blankBottomFrame(page, 2 * step, linePitch), at(2 * step),
          staleBottomFrame(page, 3 * step, 2 * step, step), at(4 * step), at(5 * step)},
         5 * step + redrawFrameHeight},
        {"the line the new rows cut is not redrawn yet",
         {at(0), at(step), staleAboveNewRows(page, 2 * step, step, 5), at(3 * step), at(4 * step)},
         4 * step + redrawFrameHeight},
        {"a stale frame repeats after the complete one",
         {at(0), at(step), at(2 * step), staleBottomFrame(page, 2 * step, step, step), at(3 * step)},
         3 * step + redrawFrameHeight},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(c.frames.front()), redrawMinimumRows);
        for (std::size_t k = 1; k < c.frames.size(); ++k)
            worker->processRaster(ScrollingFrameRaster(c.frames[k]), redrawMinimumRows, std::nullopt,
                                  std::chrono::steady_clock::now());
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

namespace {

// Records pretty-printed as JSON, as a Tk text widget shows them: most lines ("{", "  ],", "    \"reader\",") come
// again in every record, only a few carry values of their own.
QStringList jsonRecordLines(int records)
{
    QStringList lines;
    for (int k = 1; k <= records; ++k) {
        lines << QStringLiteral("{") << QStringLiteral("  \"id\": %1,").arg(k)
              << QStringLiteral("  \"name\": \"user%1\",").arg(k, 4, 10, QLatin1Char('0'))
              << QStringLiteral("  \"active\": %1,").arg(k % 3 ? QStringLiteral("true") : QStringLiteral("false"))
              << QStringLiteral("  \"roles\": [") << QStringLiteral("    \"reader\",") << QStringLiteral("    \"writer\"")
              << QStringLiteral("  ],") << QStringLiteral("  \"score\": %1,").arg((k * 7919) % 10000 / 100.0)
              << QStringLiteral("  \"address\": {")
              << QStringLiteral("    \"city\": \"%1\",").arg(QStringList{"Lyon", "Oslo", "Porto", "Turin"}[k % 4])
              << QStringLiteral("    \"zip\": \"%1\"").arg((k * 4481) % 99999, 5, 10, QLatin1Char('0'))
              << QStringLiteral("  }") << QStringLiteral("}");
    }
    return lines;
}

}  // namespace

// A Tk text widget scrolls 50 pixels a wheel click, not whole 17-row lines, and moves its lines up before it draws
// the ones that came into view: a frame caught in between still shows the old bottom rows in place. Such a frame
// must be waited for, never taken for a view the image cannot follow, which ends the capture part-way.
TEST(ScrollingPartialRedrawTest, ATextWidgetCaughtBetweenMovingAndDrawingItsLinesIsWaitedFor)
{
    constexpr int tkPitch = 17;
    constexpr int tkStep = 50;
    constexpr int tkHeight = 30 * tkPitch;
    constexpr int tkWidth = 560;
    const QImage page = linesPage(tkWidth, jsonRecordLines(60), tkPitch);
    const auto at = [&](int offset) { return frameAt(page, offset, tkHeight); };
    const auto caught = [&](int offset, int staleRows) {
        QImage frame = at(offset);
        const QImage old = at(offset - tkStep);
        for (int y = tkHeight - staleRows; y < tkHeight; ++y)
            std::memcpy(frame.scanLine(y), old.constScanLine(y), std::size_t(tkWidth) * 4);
        return frame;
    };
    const int steps = 24;
    const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(at(0)), redrawMinimumRows);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        // Every step is caught once before its last lines are drawn (all of them, or the bottom one or two).
        const int stale = std::array{tkStep, tkPitch, 2 * tkPitch + 3}[std::size_t(k % 3)];
        for (const QImage& frame : {caught(k * tkStep, stale), at(k * tkStep)}) {
            const auto processed = worker->processRaster(ScrollingFrameRaster(frame), redrawMinimumRows, std::nullopt,
                                                         std::chrono::steady_clock::now());
            EXPECT_NE(processed.verdict.reason(), Reason::unverified);
            EXPECT_NE(processed.verdict.reason(), Reason::repeats);
            EXPECT_FALSE(processed.verdict.movedOutOfReach());
        }
    }
    worker->settleOnFinalFrame(ScrollingFrameRaster(at(steps * tkStep)));
    const QImage stitched = worker->stitcher().render(1.0);
    QString difference;
    EXPECT_TRUE(sameBytes(stitched, expectedStitch(page, tkHeight + steps * tkStep), &difference))
        << difference.toStdString();
}
