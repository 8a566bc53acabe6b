// Pages people scroll every day whose lines look alike: numbered lines, log lines that differ in their numbers, a
// file listing whose lines share long common text. Rows of such lines differ only in a few pixel columns, which the
// sampled columns of a row's signature may all miss. The stitched image must still be the page's rows in order;
// only a page whose lines are truly the same pixels is refused as repeating.
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include "support/ScrollingPageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using namespace ScrollingPageFixtures;

// Names of their own: the test files of a folder are compiled together in batches.
constexpr int alikeFrameWidth = 600;
constexpr int alikeFrameHeight = 300;
constexpr int alikeLinePitch = 15;
constexpr qint64 alikeMinimumRows = 12;

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int k = 1; k <= count; ++k)
        lines << QStringLiteral("line %1").arg(k, 4, 10, QLatin1Char('0'));
    return lines;
}

QStringList logLines(int count)
{
    QStringList lines;
    for (int k = 1; k <= count; ++k) {
        lines << QStringLiteral("2024-05-17 09:%1:%2 INFO worker: request %3 served in %4 ms")
                     .arg(k / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(k % 60, 2, 10, QLatin1Char('0'))
                     .arg(k, 5, 10, QLatin1Char('0'))
                     .arg(10 + k * 7 % 13);
    }
    return lines;
}

QStringList fileListingLines(int count)
{
    QStringList lines;
    for (int k = 1; k <= count; ++k) {
        lines << QStringLiteral("-rwxr-xr-x 1 root root %1 Jan 15  2023 x86_64-linux-gnu-tool-%2")
                     .arg(14720 + (k % 3) * 8, 8)
                     .arg(k, 3, 10, QLatin1Char('0'));
    }
    return lines;
}

QStringList sameLine(int count)
{
    QStringList lines;
    for (int k = 0; k < count; ++k)
        lines << QStringLiteral("the same line of text, again and again");
    return lines;
}

// What a frame did, as a person reads it in a failure.
std::string described(const ScrollingCaptureFrameProcessingResult& r)
{
    using Reason = ScrollingMotionVerdict::Reason;
    if (r.appendedRows > 0)
        return "appended " + std::to_string(r.appendedRows);
    if (r.reachedRowLimit)
        return "reachedRowLimit";
    if (r.verdict.kind() == ScrollingMotionVerdict::Kind::movedBack)
        return "movedBack";
    if (r.verdict.reason() == Reason::repeats)
        return "repeats";
    if (r.verdict.reason() == Reason::unverified)
        return "unverified";
    return "nothing joined (kind " + std::to_string(int(r.verdict.kind())) + ", reason "
        + std::to_string(int(r.verdict.reason())) + ")";
}

std::string appended(qint64 rows)
{
    return "appended " + std::to_string(rows);
}

struct LookAlikeStitch
{
    std::vector<std::string> dispositions;
    QImage image;
};

// `frame` with `footer` over its bottom rows: a pager's prompt, which stays put while the lines scroll.
QImage withFooter(QImage frame, const QImage& footer)
{
    if (footer.isNull())
        return frame;
    for (int y = 0; y < footer.height(); ++y)
        std::memcpy(frame.scanLine(frame.height() - footer.height() + y), footer.constScanLine(y),
                    std::size_t(frame.width()) * 4);
    return frame;
}

// The frames a region shows while the page scrolls `step` rows at a time, through the stitching a capture runs:
// the columns chosen on the first frame, still frames skipped, every other frame offered to the stitcher.
LookAlikeStitch stitchScrolled(const QImage& page, int step, int steps, const QImage& footer = {},
                               int viewHeight = alikeFrameHeight)
{
    const QImage first = withFooter(frameAt(page, 0, viewHeight), footer);
    const ScrollingFrameRaster firstRaster(first, ScrollingFrameRaster::columnsFor(first));
    const auto worker = ScrollingStitchWorker::create(firstRaster, alikeMinimumRows);
    LookAlikeStitch result;
    for (int k = 1; k <= steps; ++k) {
        const ScrollingFrameRaster raster(withFooter(frameAt(page, k * step, viewHeight), footer),
                                         firstRaster.columns());
        result.dispositions.push_back(described(
            worker->processRaster(raster, alikeMinimumRows, std::nullopt, std::chrono::steady_clock::now())));
    }
    result.image = worker->stitcher().render(1.0);
    return result;
}

}  // namespace

TEST(ScrollingLookAlikeLinesTest, LinesThatDifferInAFewCharactersStitchInOrder)
{
    const struct
    {
        const char* name;
        QStringList lines;
        int step;
    } cases[] = {
        {"numbered lines, three a wheel click", numberedLines(200), 3 * alikeLinePitch},
        {"numbered lines, five a wheel click", numberedLines(200), 5 * alikeLinePitch},
        {"log lines", logLines(200), 3 * alikeLinePitch},
        {"a file listing", fileListingLines(200), 5 * alikeLinePitch},
        {"a file listing scrolled by part of a line", fileListingLines(200), 2 * alikeLinePitch + 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage page = linesPage(alikeFrameWidth, c.lines, alikeLinePitch);
        const int steps = (page.height() - alikeFrameHeight) / c.step;
        const LookAlikeStitch stitched = stitchScrolled(page, c.step, steps);
        EXPECT_EQ(stitched.dispositions, std::vector<std::string>(std::size_t(steps), appended(c.step)));
        QString difference;
        EXPECT_TRUE(sameBytes(stitched.image, expectedStitch(page, alikeFrameHeight + steps * c.step), &difference))
            << difference.toStdString();
    }
}

TEST(ScrollingLookAlikeLinesTest, LinesThatAreTheSamePixelsAreRefusedAsRepeating)
{
    const QImage page = linesPage(alikeFrameWidth, sameLine(200), alikeLinePitch);
    // A scroll by whole lines shows the very same frame: it is skipped as still. Any other scroll lines up with
    // the image at several distances.
    const LookAlikeStitch stitched = stitchScrolled(page, 2 * alikeLinePitch + 7, 3);
    EXPECT_EQ(stitched.dispositions.front(), "repeats");
    QString difference;
    EXPECT_TRUE(sameBytes(stitched.image, expectedStitch(page, alikeFrameHeight), &difference))
        << difference.toStdString();
}

TEST(ScrollingLookAlikeLinesTest, APromptBelowLinesThatLookAlikeIsKeptOnceAtTheEnd)
{
    // Only the prompt stays put: the line above it changes with every scroll, however alike it looks (here in
    // its last three characters only).
    QStringList lines;
    for (int k = 1; k <= 200; ++k)
        lines << QStringLiteral("-rwxr-xr-x 1 root root 14720 Jan 15  2023 x86_64-linux-gnu-tool-%1").arg(k, 3, 10, QLatin1Char('0'));
    const QImage page = linesPage(alikeFrameWidth, lines, alikeLinePitch);
    const QImage prompt = linesPage(alikeFrameWidth, {QStringLiteral(":")}, alikeLinePitch);
    const int step = 5 * alikeLinePitch;
    const int steps = 10;
    const LookAlikeStitch stitched = stitchScrolled(page, step, steps, prompt);
    EXPECT_EQ(stitched.dispositions, std::vector<std::string>(std::size_t(steps), appended(step)));
    const int content = alikeFrameHeight - prompt.height() + steps * step;
    QImage expected(alikeFrameWidth, content + prompt.height(), QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y) {
        const QImage& from = y < content ? page : prompt;
        std::memcpy(expected.scanLine(y), from.constScanLine(y < content ? y : y - content), std::size_t(alikeFrameWidth) * 4);
    }
    QString difference;
    EXPECT_TRUE(sameBytes(stitched.image, expectedStitch(expected, expected.height()), &difference))
        << difference.toStdString();
}

TEST(ScrollingLookAlikeLinesTest, ASystemLogInAPagerEndsWhereTheViewDoesWhereverTheScrollingStops)
{
    // `less` in a terminal 100 columns wide with a bitmap font: 13-row lines, five a wheel click, the pager's prompt
    // below them. sshd's long lines wrap, and their tails ("SHA256:x9f2Qk") come right where the step before
    // showed one, which looks like a view the terminal has not finished drawing yet.
    constexpr int pitch = 13;
    constexpr int columns = 100;
    constexpr int rows = 30 * pitch;
    QStringList wrapped;
    const auto cron = [](int k) {
        return QStringLiteral("Dec 16 08:%1:%2 web01 CRON[%3]: (root) CMD (command -v debian-sa1 > /dev/null && debian-sa1 1 1)")
            .arg(k / 60 % 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0')).arg(20000 + k * 37 % 9000);
    };
    // Single-row lines first, then every fifth row a tail, each at the bottom of a view from the fourth step on.
    for (int k = 0; k < 43; ++k)
        wrapped << cron(k);
    for (int k = 43; k < 200; k += 4) {
        const QString sshd = QStringLiteral("Dec 16 08:%1:%2 web01 sshd[%3]: Accepted publickey for deploy from 10.0.1.%4 port %5 ssh2: RSA SHA256:x9f2Qk")
                                 .arg(k / 60 % 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0'))
                                 .arg(1000 + k * 73 % 9000).arg(100 + k % 150).arg(40000 + k * 191 % 20000);
        wrapped << sshd.left(columns) << sshd.mid(columns) << cron(k + 1) << cron(k + 2) << cron(k + 3);
    }
    const QImage page = terminalLinesPage(6 * columns + 12, wrapped, pitch);
    const QImage prompt = terminalLinesPage(page.width(), {QStringLiteral(":")}, pitch);
    const int step = 5 * pitch;
    const int steps = (page.height() - rows) / step;
    const auto frame = [&](int k) { return withFooter(frameAt(page, k * step, rows + pitch), prompt); };
    const ScrollingFrameRaster first(frame(0), ScrollingFrameRaster::columnsFor(frame(0)));
    // Scrolling may stop after any step (the content ends there, or the person presses Done): the picture is then
    // the page down to the view, and the prompt.
    for (const int last : {1, 2, steps / 2, steps}) {
        SCOPED_TRACE(last);
        const auto worker = ScrollingStitchWorker::create(first, alikeMinimumRows);
        for (int k = 1; k <= last; ++k) {
            const auto r = worker->processRaster(ScrollingFrameRaster(frame(k), first.columns()), alikeMinimumRows,
                                                 std::nullopt, std::chrono::steady_clock::now());
            const std::string what = described(r);
            EXPECT_TRUE(what.starts_with("appended") || what.starts_with("nothing joined")) << what;
        }
        EXPECT_TRUE(worker->settleOnFinalFrame(ScrollingFrameRaster(frame(last), first.columns())));
        const int content = rows + last * step;
        QImage expected(page.width(), content + pitch, QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y)
            std::memcpy(expected.scanLine(y), y < content ? page.constScanLine(y) : prompt.constScanLine(y - content),
                        std::size_t(page.width()) * 4);
        QString difference;
        EXPECT_TRUE(sameBytes(worker->stitcher().render(1.0), expectedStitch(expected, expected.height()), &difference))
            << difference.toStdString();
    }
}

TEST(ScrollingLookAlikeLinesTest, TheViewsOwnScrollbarInTheAreaDoesNotStopTheLines)
{
    // A person drags the area over a text view with its scrollbar: a strip at the right whose thumb moves a little
    // with every step, unlike the lines. Rows where the thumb was or now is differ, whichever distance the lines
    // moved; the lines must still join wherever they are, and the picture is the page beside the strip.
    constexpr int bar = 14;
    const QImage page = linesPage(alikeFrameWidth - bar, logLines(200), alikeLinePitch);
    const auto frame = [&](int offset) {
        QImage shown(alikeFrameWidth, alikeFrameHeight, QImage::Format_RGB32);
        shown.fill(qRgb(226, 226, 226));
        const QImage lines = frameAt(page, offset, alikeFrameHeight);
        for (int y = 0; y < alikeFrameHeight; ++y)
            std::memcpy(shown.scanLine(y), lines.constScanLine(y), std::size_t(page.width()) * 4);
        const int thumbHeight = std::max(20, alikeFrameHeight * alikeFrameHeight / page.height());
        const int thumbTop = offset * (alikeFrameHeight - thumbHeight) / (page.height() - alikeFrameHeight);
        for (int y = thumbTop; y < thumbTop + thumbHeight; ++y)
            for (int x = page.width() + 3; x < alikeFrameWidth - 3; ++x)
                reinterpret_cast<QRgb*>(shown.scanLine(y))[x] = qRgb(140, 140, 140);
        return shown;
    };
    const int step = 3 * alikeLinePitch;
    const int steps = (page.height() - alikeFrameHeight) / step;
    const ScrollingFrameRaster first(frame(0), ScrollingFrameRaster::columnsFor(frame(0)));
    const auto worker = ScrollingStitchWorker::create(first, alikeMinimumRows);
    std::vector<std::string> dispositions;
    for (int k = 1; k <= steps; ++k) {
        dispositions.push_back(described(worker->processRaster(ScrollingFrameRaster(frame(k * step), first.columns()),
                                                               alikeMinimumRows, std::nullopt,
                                                               std::chrono::steady_clock::now())));
    }
    EXPECT_EQ(dispositions, std::vector<std::string>(std::size_t(steps), appended(step)));
    const QImage stitched = worker->stitcher().render(1.0);
    const int rows = alikeFrameHeight + steps * step;
    ASSERT_EQ(stitched.height(), rows);
    QString difference;
    EXPECT_TRUE(sameBytes(stitched.copy(0, 0, page.width(), rows), expectedStitch(page, rows), &difference))
        << difference.toStdString();
}

TEST(ScrollingLookAlikeLinesTest, TheRowBelowTheLinesStaysOutOfThePageWhenTheFirstStepShowsItOtherwise)
{
    // `less` scrolls by erasing its prompt, printing the new lines on the bottom row (each newline moves the screen
    // up) and drawing the prompt again. On a busy machine the first moved frame may be caught in between: the
    // prompt's row blank below the moved lines, or showing the last new line. An editor's ruler below its lines
    // changes with every step. Either way the first frame's bottom row differs from the new frame's in one row
    // only, so a distance still fits nearly every row; that row must not stay among the lines all the same.
    constexpr int pitch = 13;
    constexpr int rows = 40;
    constexpr int steps = 8;
    const QImage page = terminalLinesPage(6 * 100 + 12, logLines(200), pitch);
    const QImage prompt = terminalLinesPage(page.width(), {QStringLiteral(":")}, pitch);
    const int step = 3 * pitch;
    const auto at = [&](int offset) { return frameAt(page, offset, rows * pitch); };
    const auto withPrompt = [&](int k) { return withFooter(at(k * step), prompt); };
    QImage promptRowBlank = at(step);
    const QRgb background = promptRowBlank.pixel(promptRowBlank.width() - 1, 0);
    for (int y = promptRowBlank.height() - pitch; y < promptRowBlank.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(promptRowBlank.scanLine(y));
        std::fill(row, row + promptRowBlank.width(), background);
    }
    // The last newline has not moved the lines up yet: the newest one stands where the prompt was.
    const QImage lastLineOnThePromptsRow = at(step - pitch);
    const auto withRuler = [&](int k) {
        const QString ruler = QStringLiteral("%1,1").arg(1 + 3 * k).leftJustified(14) + QStringLiteral("%1%").arg(2 * k);
        return withFooter(at(k * step), terminalLinesPage(page.width(), {ruler.rightJustified(100)}, pitch));
    };
    const struct
    {
        const char* name;
        // The frames after the first, and how many: a pager's first step caught is then shown drawn.
        std::function<QImage(int)> frame;
        int frames;
    } cases[] = {
        {"the prompt's row blank below the moved lines",
         [&](int k) { return k == 1 ? promptRowBlank : withPrompt(std::max(0, k - 1)); }, steps + 1},
        {"the last new line on the prompt's row",
         [&](int k) { return k == 1 ? lastLineOnThePromptsRow : withPrompt(std::max(0, k - 1)); }, steps + 1},
        {"an editor's ruler", withRuler, steps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage firstFrame = c.frame(0);
        const ScrollingFrameRaster first(firstFrame, ScrollingFrameRaster::columnsFor(firstFrame));
        const auto worker = ScrollingStitchWorker::create(first, alikeMinimumRows);
        for (int k = 1; k <= c.frames; ++k)
            worker->processRaster(ScrollingFrameRaster(c.frame(k), first.columns()), alikeMinimumRows, std::nullopt,
                                  std::chrono::steady_clock::now());
        const QImage last = c.frame(c.frames);
        const int content = (rows - 1) * pitch + steps * step;
        QImage expected(page.width(), content + pitch, QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y)
            std::memcpy(expected.scanLine(y), y < content ? page.constScanLine(y) : last.constScanLine(last.height() - pitch + y - content),
                        std::size_t(page.width()) * 4);
        QString difference;
        EXPECT_TRUE(sameBytes(worker->stitcher().render(1.0), expectedStitch(expected, expected.height()), &difference))
            << difference.toStdString();
    }
}
