// The stitched image only grows at its bottom, and only with content that moved up the region: a view that went
// back towards the top, or came back to where the image ends, adds nothing, whatever its rows happen to match.
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include "support/ScrollingPageFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;
// What a frame did to the image: rows joined, a view gone back up (never joined), or nothing else.
enum class Kind { appended, movedBack, ignored };

Kind kindOf(const ScrollingCaptureFrameProcessingResult& result)
{
    if (result.appendedRows > 0)
        return Kind::appended;
    return result.verdict.kind() == ScrollingMotionVerdict::Kind::movedBack ? Kind::movedBack : Kind::ignored;
}

constexpr int pageWidth = 300;
constexpr int viewHeight = 200;
constexpr qint64 minimumJoinedRows = 12;

// Lines of a log: the same sentence on every line, only its numbers differ, in a terminal's 6 x 13 cells.
QImage alikeLogPage(int lines)
{
    QImage page(pageWidth, lines * 13, QImage::Format_RGB32);
    page.fill(qRgb(255, 255, 255));
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < lines; ++line)
        painter.drawText(2, line * 13 + 10,
                         QStringLiteral("%1 worker %2 served request %3").arg(line + 1, 4).arg(line % 7).arg(line * 37 % 1000, 3));
    painter.end();
    return page;
}

struct StitchedTurns
{
    std::vector<Kind> kinds;
    QImage image;
};

// The frames a region shows of `page` at each offset, the first one starting the capture.
StitchedTurns stitchTurns(const QImage& page, const std::vector<int>& offsets)
{
    const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(frameAt(page, offsets.front(), viewHeight)),
                                                      minimumJoinedRows);
    StitchedTurns run;
    for (std::size_t k = 1; k < offsets.size(); ++k) {
        const ScrollingFrameRaster raster(frameAt(page, offsets[k], viewHeight));
        run.kinds.push_back(
            kindOf(worker->processRaster(raster, minimumJoinedRows, std::nullopt, std::chrono::steady_clock::now())));
    }
    run.image = worker->stitcher().render(1.0);
    return run;
}

}  // namespace

TEST(ScrollingStitchDirectionTest, OnlyContentThatMovedUpIsAppended)
{
    struct Case
    {
        const char* name;
        QImage page;
        std::vector<int> offsets;
        std::vector<Kind> expected;
        int stitchedTo;  // the image is the page from the first offset down to this row
    };
    const QImage text = textPage(pageWidth, 2000, 31);
    const QImage log = alikeLogPage(160);
    const int logEnd = log.height() - viewHeight;
    const Case cases[] = {
        // A page already at its end, turned up step after step, as the wheel does when down goes nowhere.
        {"log at its end turned up", log, {logEnd, logEnd - 39, logEnd - 78, logEnd - 117, logEnd - 156},
         {Kind::movedBack, Kind::movedBack, Kind::movedBack, Kind::movedBack}, logEnd + viewHeight},
        // ... and back down to where it started: the same view again adds nothing.
        {"log turned up and back", log, {logEnd, logEnd - 39, logEnd},
         {Kind::movedBack, Kind::ignored}, logEnd + viewHeight},
        {"text down, back up, down past", text, {0, 80, 41, 2, 80, 120},
         {Kind::appended, Kind::movedBack, Kind::movedBack, Kind::ignored, Kind::appended}, 120 + viewHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StitchedTurns run = stitchTurns(c.page, c.offsets);
        EXPECT_EQ(run.kinds, c.expected);
        const int first = c.offsets.front();
        QString difference;
        EXPECT_TRUE(sameBytes(run.image, expectedStitch(c.page.copy(0, first, pageWidth, c.page.height() - first),
                                                        c.stitchedTo - first),
                              &difference))
            << difference.toStdString();
    }
}
